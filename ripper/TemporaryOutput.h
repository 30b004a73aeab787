#pragma once

// Output files come into being whole or not at all. Each file of a rip is written under a
// temporary name of its own in the output folder and renamed over its final name once it is
// complete: a rip that fails, is stopped or is killed never leaves a final name holding half a
// track, an earlier file of that name stays until its replacement is complete, and a symbolic
// link placed under an output's name is replaced, never written through.
//
// - createTemporaryBeside() creates the file exclusively (O_CREAT | O_EXCL | O_NOFOLLOW): it
//   never opens a file or a link that was there before. Empty result: nothing was created.
// - moveOverFinal() renames in one step; on failure the temporary is removed and whatever had
//   the final name stays as it was.
// - removeLeftTemporaries() clears what a rip that was killed outright (kill -9, a power cut)
//   left in a folder: the caller must hold the folder (FolderLock.h), so no other rip is
//   writing any of them.
// - Plain file-system calls: any thread.
//
//   const QString part = ripper::createTemporaryBeside(final, "part");
//   ... write part ...
//   if (!ripper::moveOverFinal(part, final)) { /* report; nothing is left behind */ }

#include <QString>
#include <initializer_list>

namespace ripper {

// folder/.<final name>.<random>.<suffix>, the final name cut so the whole stays a valid name.
// On failure `error` (when given) gets the errno of the refusal.
QString createTemporaryBeside(const QString& finalPath, const char* suffix, int* error = nullptr);

bool moveOverFinal(const QString& temporary, const QString& finalPath);

// Removes the regular files of `folder` named as createTemporaryBeside() names them with one of
// `suffixes`; links and anything else stay. Returns how many went.
int removeLeftTemporaries(const QString& folder, std::initializer_list<const char*> suffixes);

} // namespace ripper
