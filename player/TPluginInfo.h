#pragma once

// What the player knows of one loaded input plug-in (a copy; the record stays the plug-in's).

#include <QString>
#include <cstdint>

struct TPluginInfo {
    QString Name;            // the file name it was loaded by, e.g. in_flac.so
    std::uint32_t Version = 0;
    QString Description;
    QString FileExtensions;  // the first extension list, e.g. "flac;fla"
    std::uint32_t Seekable = 0;
    void* DLLHandle = nullptr;
};
