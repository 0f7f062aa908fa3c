#pragma once
#include "framework/layer.h"
// The help file "quelthelp.hlp": UTF-8 HTML, one <section data-topic="..."> per topic.
// The viewer opens at a topic and can be read beside an open screen; its list names each
// topic by its title, and Esc closes it.
#include <QMap>
#include <QString>
#include <QStringList>
#include <filesystem>

namespace quelt::ui {

class HelpFile {
public:
    bool load(const QString& path);
    bool contains(const QString& topic) const { return sections_.contains(topic); }
    QString section(const QString& topic) const { return sections_.value(topic); }
    QStringList topics() const { return order_; }
    // The topic's title as a reader sees it: its first heading as plain text (the topic
    // string when it has none).
    QString title(const QString& topic) const { return titles_.value(topic, topic); }

private:
    QMap<QString, QString> sections_;
    QMap<QString, QString> titles_;
    QStringList order_;
};

// `sethelp`: the first of the three places that holds the file, or empty.
QString locateHelpFile(const std::filesystem::path& programFolder);

// The help file in use, set by start-up; empty when none was found.
void setHelpFilePath(const QString& path);

// Opens the viewer at a topic (the contents when the topic is not in the file).
void showHelp(const QString& topic);

}  // namespace quelt::ui
