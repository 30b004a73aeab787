#pragma once

// A PulseAudio server of the test's own, in a temporary folder: one sink ("OrvaneSpeaker",
// orvane_speaker), two sources ("OrvaneMic", orvane_mic, the default, and "OrvaneLine",
// orvane_line), reached through a socket of its own that PULSE_SERVER names while the object
// lives. pactl() asks it things the way a user would. The server can be frozen or killed to
// see how clients cope.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace editortest {

class PrivateSoundServer {
public:
    PrivateSoundServer();
    ~PrivateSoundServer();
    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

    // Empty when the server answers; otherwise why the test cannot use it.
    const QString& missing() const { return m_missing; }
    // pactl's output, or empty when it fails.
    QString pactl(const QStringList& arguments) const;
    // The first channel's raw server volume of a source or sink ("get-source-volume" ...).
    long channelVolume(const QString& getter, const QString& name, int channel) const;

    void freeze();
    void thaw();
    void kill();

private:
    QTemporaryDir m_dir;
    QProcess m_server;
    QString m_missing;
    QString m_pactl;
    QByteArray m_previousServer;
};

} // namespace editortest
