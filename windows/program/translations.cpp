/*
 * Chooses a language, finds its compiled translation file and hooks it into the application. Pick
 * turns the player's preferences into a language code, Load opens the file for that code, and
 * Install hands the translators to the application object, which then owns them. Translate asks a
 * loaded translator directly, so it works before that object exists. A missing translation leaves
 * the Russian source text.
 */
#include "translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace translations {

namespace {
constexpr char Source[] = "ru";

QString FileFor(const QString& language, const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("prygunets_%1.qm").arg(language));
}
}  // namespace

QString Pick(const QStringList& uiLanguages, const QString& folder) {
    for (const QString& tag : uiLanguages) {
        const QLocale locale(tag);
        if (locale.language() == QLocale::C) continue;
        // The territory is dropped: "de_AT" looks for prygunets_de.qm.
        const QString language = QLocale::languageToCode(locale.language());
        if (language == QLatin1String(Source)) return language;
        if (QFileInfo::exists(FileFor(language, folder))) return language;
    }
    return QString::fromLatin1(Source);
}

QString Folder() {
    // The binary's own folder, found without the application object.
    const QString here = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    const QString beside = here + QStringLiteral("/translations");
    if (QFileInfo(beside).isDir()) return beside;
    // cleanPath folds any ".." in the relative path as text; the folder need not exist.
    return QDir::cleanPath(here + QLatin1Char('/') + QStringLiteral(PRYGUNETS_TRANSLATIONS_FROM_BINDIR));
}

std::unique_ptr<QTranslator> Load(const QString& language, const QString& folder) {
    if (language == QLatin1String(Source)) return nullptr;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(FileFor(language, folder))) return nullptr;
    return translator;
}

QString Install(const QString& folder) { return Install(Pick(QLocale::system().uiLanguages(), folder), folder); }

// Earlier translators stay in place, so a change of language calls Uninstall first.
QString Install(const QString& language, const QString& folder) {
    auto* app = QCoreApplication::instance();
    std::unique_ptr<QTranslator> own = Load(language, folder);
    if (!app || !own) return QString::fromLatin1(Source);
    // Qt's own texts (the dialogs' buttons, key names) in the same language, where installed.
    auto qt = std::make_unique<QTranslator>(app);
    if (qt->load(QStringLiteral("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt.release());
    // The parent makes the application the owner and lets Uninstall find the translator. Installed
    // last, it is searched before Qt's own.
    own->setParent(app);
    QCoreApplication::installTranslator(own.release());
    return language;
}

void Uninstall() {
    auto* app = QCoreApplication::instance();
    if (!app) return;
    for (QTranslator* translator : app->findChildren<QTranslator*>(QString(), Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

QString Translate(const QTranslator* translator, const char* context, const char* text) {
    if (translator) {
        // An empty result means no translation for this text, so the source text is given.
        const QString translated = translator->translate(context, text);
        if (!translated.isEmpty()) return translated;
    }
    return QString::fromUtf8(text);
}

}  // namespace translations
