/*
 * Paints and sizes a horizontal header in which runs of neighbouring columns share a caption strip
 * above their own headings. The captions given to setGroups decide the height, the widths and the
 * painting, so they have to be set before fit, which widens a run to hold its caption. fitWithin
 * fits once, measures the result and fits again with narrower columns. Each section paints only
 * its own slice of the shared caption.
 */
#include "framework/grouped_header.h"

#include <QPainter>
#include <QStyleOptionHeader>

namespace quelt::ui {

GroupedHeader::GroupedHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    // fit walks a group by logical index and run by visual index; the two orders agree as long as
    // the user cannot drag columns.
    setSectionsMovable(false);
    setSectionResizeMode(QHeaderView::Fixed);
    setDefaultAlignment(Qt::AlignCenter);
}

void GroupedHeader::setGroups(const QStringList& groups) {
    groups_ = groups;
    updateGeometry();
    viewport()->update();
}

QString GroupedHeader::groupOf(int logical) const {
    return logical >= 0 && logical < groups_.size() ? groups_[logical] : QString();
}

int GroupedHeader::captionHeight() const { return fontMetrics().height() + 8; }

QSize GroupedHeader::sizeHint() const {
    QSize s = QHeaderView::sizeHint();
    for (const QString& g : groups_)
        if (!g.isEmpty()) return {s.width(), s.height() + captionHeight()};
    return s;
}

// Hidden columns are stepped over without ending the run, but the first and last returned are
// never moved onto one. Only another caption or the edge of the header stops the walk.
std::pair<int, int> GroupedHeader::run(int logical) const {
    const QString g = groupOf(logical);
    int first = visualIndex(logical), last = first;
    for (int v = first - 1; v >= 0 && groupOf(logicalIndex(v)) == g; --v)
        if (!isSectionHidden(logicalIndex(v))) first = v;
    for (int v = last + 1; v < count() && groupOf(logicalIndex(v)) == g; ++v)
        if (!isSectionHidden(logicalIndex(v))) last = v;
    return {first, last};
}

void GroupedHeader::fit(const std::vector<int>& widths) {
    widths_ = widths;
    std::vector<int> w(static_cast<size_t>(count()), 0);
    for (int c = 0; c < count(); ++c) {
        const QString heading =
            model() ? model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() : QString();
        int byHeading = 0;
        for (const QString& line : heading.split('\n'))
            byHeading = std::max(byHeading, fontMetrics().horizontalAdvance(line));
        w[static_cast<size_t>(c)] =
            std::max(byHeading + 16, c < static_cast<int>(widths.size()) ? widths[static_cast<size_t>(c)] : 0);
    }
    // Each group's visible columns share what its caption needs beyond their widths.
    for (int c = 0; c < count(); ++c) {
        const QString g = groupOf(c);
        if (g.isEmpty() || (c > 0 && groupOf(c - 1) == g)) continue;
        std::vector<int> members;
        for (int m = c; m < count() && groupOf(m) == g; ++m)
            if (!isSectionHidden(m)) members.push_back(m);
        if (members.empty()) continue;
        int total = 0;
        for (int m : members) total += w[static_cast<size_t>(m)];
        const int need = fontMetrics().horizontalAdvance(g) + 16 - total;
        if (need <= 0) continue;
        const int n = static_cast<int>(members.size());
        // The pixels left over by the division go one each to the first columns: a need of 20 over
        // three columns adds 7, 7 and 6.
        for (int i = 0; i < n; ++i)
            w[static_cast<size_t>(members[static_cast<size_t>(i)])] += need / n + (i < need % n ? 1 : 0);
    }
    for (int c = 0; c < count(); ++c)
        if (!isSectionHidden(c)) resizeSection(c, w[static_cast<size_t>(c)]);
}

// An excess of 50 over three columns rounds up to 17 each; with a floor of 100, a column of 120
// goes to 103 and one of 110 stops at 100. The second fit still holds every column to its heading
// and group caption, so the header can end wider than the room. It also stores the narrowed widths
// for refit.
void GroupedHeader::fitWithin(std::vector<int> widths, int room, const std::vector<int>& narrowable, int floor) {
    fit(widths);
    const int excess = length() - room;
    std::vector<int> shown;
    for (int c : narrowable)
        if (c >= 0 && c < count() && !isSectionHidden(c) && sectionSize(c) > floor) shown.push_back(c);
    if (excess <= 0 || shown.empty()) return;
    widths.resize(static_cast<size_t>(count()), 0);
    const int each = (excess + static_cast<int>(shown.size()) - 1) / static_cast<int>(shown.size());
    for (int c : shown) widths[static_cast<size_t>(c)] = std::max(floor, sectionSize(c) - each);
    fit(widths);
}

void GroupedHeader::paintSection(QPainter* painter, const QRect& rect, int logical) const {
    const QString g = groupOf(logical);
    if (g.isEmpty()) return QHeaderView::paintSection(painter, rect, logical);
    const int top = captionHeight();
    QHeaderView::paintSection(painter, rect.adjusted(0, top, 0, 0), logical);
    // The caption over the whole run, drawn by every column of it alike.
    const auto [first, last] = run(logical);
    const int left = sectionViewportPosition(logicalIndex(first));
    const int right = sectionViewportPosition(logicalIndex(last)) + sectionSize(logicalIndex(last));
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = QRect(left, rect.top(), right - left, top);
    opt.section = logical;
    opt.text = g;
    opt.textAlignment = Qt::AlignCenter;
    opt.position = QStyleOptionHeader::Middle;
    painter->save();
    // Keeps the caption inside the strip above this column: in a section 60 high with a strip of
    // 24, the bottom edge moves up by 36.
    painter->setClipRect(rect.adjusted(0, 0, 0, top - rect.height()));
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);
    painter->restore();
}

}  // namespace quelt::ui
