// The game in the player's language. Russian is the source text: with no translation
// loaded every text is the Russian one.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QTranslator;

namespace translations {

// The game's language for the player's languages, in their order (QLocale's ui languages):
// the first that is Russian or has a translation in `folder`; "ru" when none does.
QString Pick(const QStringList& uiLanguages, const QString& folder);

// The folder the translations are looked for in: beside the binary (a build tree) or
// where the install put them.
QString Folder();

// The game's translation for `language`, or nothing for Russian or a missing one.
std::unique_ptr<QTranslator> Load(const QString& language, const QString& folder);

// Installs the player's language (and Qt's own texts in it, where Debian has them) into
// the application; gives the language picked. Needs the application object.
QString Install(const QString& folder = Folder());
// The same for the given language, whatever the player's are.
QString Install(const QString& language, const QString& folder);

// Takes out every translation Install put in: Russian again.
void Uninstall();

// `text` of `context` as the player's language has it, with no application object yet.
QString Translate(const QTranslator* translator, const char* context, const char* text);

}  // namespace translations
