// A WAV file is outside input: any header must be refused with a message or read to its end
// in whole frames, never past what the reader announced.
#include "oggenc/WaveIn1.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("input.wav"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    TWaveIn in;
    in.setFileName(path);
    QString error;
    if (!in.Open(&error)) {
        if (error.isEmpty())
            abort(); // a refusal always says why
        return 0;
    }
    if (in.frameBytes() <= 0)
        abort();
    char buffer[4096];
    qint64 total = 0;
    for (qint64 n; (n = in.Read(buffer, sizeof buffer)) > 0;) {
        if (n % in.frameBytes() != 0)
            abort();
        total += n;
    }
    // 16-bit samples of what the file holds: never more than announced. (Not bounded by the
    // file's size: 8-bit, A-law or ADPCM sound grows when it is delivered as 16-bit.)
    if (total > in.size())
        abort();
    in.Close();
    return 0;
}
