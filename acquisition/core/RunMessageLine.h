#pragma once

#include <QString>
#include <QStringList>

// The text of an online run's message line: the run's state ("... 采集中...",
// "提前终止采集。", "采集结束。") followed by the conditions the operator must
// keep seeing while they last (samples waiting for the database, a CSV file
// that cannot be written). A new state text replaces only the state, so a
// condition reported a moment before the run's start message is not hidden
// by it.
class RunMessageLine
{
public:
    enum Topic { Storage, StorageLost, Csv, TopicCount };

    void SetState(const QString &text) { m_State = text; }
    // An empty text clears the topic.
    void SetNote(Topic topic, const QString &text) { m_Notes[topic] = text; }
    QString Note(Topic topic) const { return m_Notes[topic]; }

    QString Text() const
    {
        QStringList parts;
        if (!m_State.isEmpty())
            parts << m_State;
        for (const QString &note : m_Notes)
            if (!note.isEmpty())
                parts << note;
        return parts.join(QStringLiteral(" | "));
    }

private:
    QString m_State;
    QString m_Notes[TopicCount];
};
