#pragma once

#include <QString>
#include <QStringList>

// Rules of the settings page that need no window.
namespace SystemSetRules {

// One notification address as the page accepts it (whole text,
// case-sensitive; surrounding blanks make it invalid).
bool IsEmailAddress(const QString &text);

// The three e-mail fields in order: empty fields are skipped, the others
// must be addresses. True with the accepted addresses in field order; false
// with badField set to the index of the first field that is not.
bool CollectEmails(const QStringList &fields, QStringList &accepted, int &badField);

// The language entry that matches the interface the main window runs: it
// loads Chinese for "中文" only and English for every other stored value.
QString LanguageShown(const QString &stored);

// The entry of the precision list ("0" to "6") for a stored number of
// decimals; values outside the list show its nearest end.
int PrecisionIndex(int stored);

} // namespace SystemSetRules
