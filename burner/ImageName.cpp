#include "burner/ImageName.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace burner {

bool isImageName(const QString& name)
{
    // A cue sheet names its bin file in double quotes on one line: a quote or a line break in
    // the name would make a sheet no reader takes.
    const bool cueSafe = std::none_of(name.begin(), name.end(), [](QChar c) {
        return c == QLatin1Char('"') || c.unicode() < 0x20 || c.unicode() == 0x7f;
    });
    return cueSafe && !name.trimmed().isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && name != QLatin1String(".") && name != QLatin1String("..");
}

bool imageNameTaken(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    for (const char* extension : {".cue", ".bin", ".iso"})
        if (QFileInfo::exists(dir.filePath(name + QLatin1String(extension))))
            return true;
    return false;
}

} // namespace burner
