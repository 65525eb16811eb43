#pragma once

class QLocale;

// Qt's own dialogs and buttons (files, printing, colours, Yes and No) in the user's language,
// from Qt's translations where they are installed. The program's own texts are not translated.
// True when a translation was loaded; it stays installed for the rest of the run.
bool loadQtTranslations(const QLocale& locale);
