/*
 * Reads texts and checks from an In_Module record, capping each text at MaxRecordText bytes.
 */
#include "player/PluginRecords.h"

#include <cstring>

QString recordText(const char* text)
{
    if (!text)
        return {};
    const std::size_t length = ::strnlen(text, MaxRecordText);
    return QString::fromUtf8(text, static_cast<qsizetype>(length));
}

QString firstExtensionList(const char* fileExtensions)
{
    return recordText(fileExtensions);
}

QString filePatternsOf(const QString& extensionList)
{
    QString patterns;
    if (!extensionList.isEmpty())
        patterns += QStringLiteral("*.");
    for (qsizetype i = 0; i < extensionList.size(); ++i) {
        patterns += extensionList[i];
        // A semicolon at the very end gets no "*." after it, so "mp3;" gives "*.mp3;;".
        if (extensionList[i] == QLatin1Char(';') && i + 1 < extensionList.size())
            patterns += QStringLiteral("*.");
    }
    patterns += QLatin1Char(';');
    return patterns;
}

bool isUsableInModule(const In_Module* module)
{
    if (!module)
        return false;
    // The low four bits are masked off, so every minor revision within one group of 16 versions
    // matches.
    if ((module->version & ~0xF) != WINAMP_IN_VERSION)
        return false;
    return module->Init && module->Quit && module->GetFileInfo && module->Play && module->Pause
           && module->UnPause && module->Stop && module->GetOutputTime && module->SetOutputTime;
}
