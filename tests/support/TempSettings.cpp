/*
 * Points ORVANE_CONFIG_DIR at a temporary folder for the object's lifetime and restores the
 * earlier value, or its absence. It also provides whole-file read and write helpers.
 */
#include "support/TempSettings.h"

#include <QFile>

namespace testsupport {

// Saves both the value and whether it was set, so an earlier empty value is restored as empty
// rather than removed.
TempSettings::TempSettings()
    : m_previous(qgetenv("ORVANE_CONFIG_DIR"))
    , m_hadPrevious(qEnvironmentVariableIsSet("ORVANE_CONFIG_DIR"))
{
    qputenv("ORVANE_CONFIG_DIR", QFile::encodeName(m_dir.path()));
}

TempSettings::~TempSettings()
{
    if (m_hadPrevious)
        qputenv("ORVANE_CONFIG_DIR", m_previous);
    else
        qunsetenv("ORVANE_CONFIG_DIR");
}

void TempSettings::writeIni(const QByteArray& contents) const
{
    writeFile(iniPath(), contents);
}

QByteArray TempSettings::readIni() const
{
    return readFile(iniPath());
}

// Returns empty when the file cannot be opened, the same as for an empty file.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A failure to open is silent; nothing is written.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

} // namespace testsupport
