#include "player/MprisRoot.h"

MprisRoot::MprisRoot(QObject* service) : QDBusAbstractAdaptor(service) {}

QString MprisRoot::Identity() const
{
    return QStringLiteral("Tessaly Ogg Player");
}

QString MprisRoot::DesktopEntry() const
{
    // The installed desktop entry's id, without ".desktop".
    return QStringLiteral("org.orvane.TessalyOggPlayer");
}

QStringList MprisRoot::SupportedUriSchemes() const
{
    return {QStringLiteral("file")};
}

QStringList MprisRoot::SupportedMimeTypes() const
{
    // Those the desktop entry offers the player for.
    return QStringLiteral("audio/mpeg;audio/ogg;audio/x-vorbis+ogg;audio/x-wav;audio/x-ms-wma;audio/flac;"
                          "audio/x-flac;audio/x-opus+ogg;audio/x-mod;audio/x-s3m;audio/x-xm;audio/x-it")
        .split(QLatin1Char(';'));
}
