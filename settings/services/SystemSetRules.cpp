#include "SystemSetRules.h"

#include <QRegularExpression>

namespace SystemSetRules {

bool IsEmailAddress(const QString &text)
{
    // Anchored at both ends of the text: a trailing line feed is no part of
    // an address (a plain "$" would let one through).
    static const QRegularExpression re(QRegularExpression::anchoredPattern(
        QStringLiteral("[A-Za-z0-9]+([_\\.][A-Za-z0-9]+)*@([A-Za-z0-9\\-]+\\.)+[A-Za-z]{2,6}")));
    return re.match(text).hasMatch();
}

bool CollectEmails(const QStringList &fields, QStringList &accepted, int &badField)
{
    QStringList out;
    for (int i = 0; i < fields.size(); ++i) {
        if (fields.at(i).isEmpty())
            continue;
        if (!IsEmailAddress(fields.at(i))) {
            badField = i;
            return false;
        }
        out << fields.at(i);
    }
    accepted = out;
    badField = -1;
    return true;
}

QString LanguageShown(const QString &stored)
{
    return stored == QStringLiteral("中文") ? stored : QStringLiteral("English");
}

int PrecisionIndex(int stored)
{
    return qBound(0, stored, 6);
}

} // namespace SystemSetRules
