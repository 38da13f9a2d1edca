#pragma once

// The program's interface translation ("DAQ_zh.qm" or "DAQ_en.qm", built
// into build/app), installed while the object lives. Tests that use it
// depend on the target daq_translations.
#include <QCoreApplication>
#include <QTranslator>

class InterfaceLanguage
{
public:
    // language: "zh" or "en".
    explicit InterfaceLanguage(const QString &language)
    {
        m_Loaded = m_Translator.load(qEnvironmentVariable("DAQ_BINARY_DIR") + QStringLiteral("/app/DAQ_")
                                     + language + QStringLiteral(".qm"));
        if (m_Loaded)
            QCoreApplication::installTranslator(&m_Translator);
    }
    ~InterfaceLanguage() { QCoreApplication::removeTranslator(&m_Translator); }
    InterfaceLanguage(const InterfaceLanguage &) = delete;
    InterfaceLanguage &operator=(const InterfaceLanguage &) = delete;

    bool IsLoaded() const { return m_Loaded; }

private:
    QTranslator m_Translator;
    bool m_Loaded = false;
};
