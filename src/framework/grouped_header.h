#pragma once
#include "framework/layer.h"
// A grid's column header with captions spanning groups of adjacent columns: a column of
// a group shows its own heading under the group's caption; a column of no group takes the
// header's whole height. Columns are as wide as their heading, or their given width, and
// widened together when their group's caption needs more room.
#include <QHeaderView>
#include <QStringList>
#include <vector>

namespace quelt::ui {

class GroupedHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit GroupedHeader(QWidget* parent = nullptr);
    // The group of each column (empty: none), by logical index.
    void setGroups(const QStringList& groups);
    // Sets the widths: each column at least `widths[i]`, then every group's visible
    // columns widened evenly until its caption fits. Call again after hiding columns.
    void fit(const std::vector<int>& widths);
    void refit() { fit(widths_); }
    // As fit(), then, while the columns are wider than `room`, the columns `narrowable`
    // (texts, which show the rest while edited or as the grid scrolls) give up width
    // evenly, down to their heading or `floor`.
    void fitWithin(std::vector<int> widths, int room, const std::vector<int>& narrowable, int floor);
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logical) const override;

private:
    QString groupOf(int logical) const;
    int captionHeight() const;
    // The first and last visible visual index of the run of `logical`'s group.
    std::pair<int, int> run(int logical) const;

    QStringList groups_;
    std::vector<int> widths_;
};

}  // namespace quelt::ui
