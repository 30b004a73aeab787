/*
 * Walks up from a folder with cdUp(), prepending each absolute path so the root ends up first.
 */
#include "common/FolderChain.h"

#include <QDir>

namespace common {

QStringList folderChain(const QString& folder)
{
    QStringList chain;
    QDir dir(folder);
    for (;;) {
        chain.prepend(dir.absolutePath());
        if (dir.isRoot() || !dir.cdUp())
            break;
    }
    return chain;
}

} // namespace common
