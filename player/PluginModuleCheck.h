#pragma once

// PluginModuleCheck: whether an input plug-in's In_Module record can be trusted as far as the
// host will lean on it, checked without touching memory that may not be there. The record
// itself must be readable, its texts (description, FileExtensions) readable up to their NUL
// or MaxRecordText bytes, and every function the host will call (Init, Quit, GetFileInfo,
// Play, Pause, UnPause, Stop, GetOutputTime, SetOutputTime, and Config and About when set)
// must point into an executable segment of the plug-in's own shared object. A record of
// garbage is refused instead of crashing the player when it reads or calls it.
//
// It cannot make a plug-in's code safe: a function that crashes when called still takes its
// process down (which is why the probe program runs a plug-in's Init and Quit first).
//
// Memory is read through process_vm_readv on the own process (or, where a sandbox forbids
// that, through a pipe), which answers a fault instead of raising one. Any thread.
//
//   const QString fault = inModuleFault(module, library);
//   if (!fault.isEmpty()) refuse(fault);               // "description is not readable"

#include "winamp/WinampPlugin.h"

#include <QString>
#include <optional>

// A text of the plug-in, read up to its NUL or MaxRecordText bytes (PluginRecords.h); empty
// for nullptr; nothing when the memory cannot be read.
std::optional<QString> readRecordTextSafely(const char* text);

// True when `address` lies in an executable segment of the shared object dlopen gave as
// `library`.
bool isCodeOfLibrary(const void* address, void* library);

// Empty when the record passes every check above and isUsableInModule; else what is wrong.
QString inModuleFault(const In_Module* module, void* library);
