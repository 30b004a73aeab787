/*
 * Starts a pulseaudio process from a script written into a temporary folder and points
 * PULSE_SERVER at that server's unix socket. The constructor then waits until `pactl info` answers
 * or the process ends. A failure at any step stores a reason in m_missing and ends setup early.
 * pactl() runs the client tool with a 30-second limit, and channelVolume() parses its text.
 * freeze() and thaw() stop and resume the process with signals. The destructor thaws, kills and
 * reaps a running server, then puts back the earlier PULSE_SERVER.
 */
#include "PrivateSoundServer.h"

#include "EngineFixture.h"

#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>

#include <csignal>
#include <cstdlib>

namespace editortest {

PrivateSoundServer::PrivateSoundServer()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    m_pactl = QStandardPaths::findExecutable(QStringLiteral("pactl"));
    // If either tool is missing, m_missing is set so that tests can skip instead of failing.
    if (program.isEmpty() || m_pactl.isEmpty()) {
        m_missing = QStringLiteral("pulseaudio or pactl is not installed (packages pulseaudio, pulseaudio-utils)");
        return;
    }
    const QString socket = m_dir.filePath(QStringLiteral("native"));
    QFile script(m_dir.filePath(QStringLiteral("server.pa")));
    if (!script.open(QIODevice::WriteOnly)) {
        m_missing = QStringLiteral("cannot write the server's script");
        return;
    }
    script.write(QStringLiteral(
                     "load-module module-null-sink sink_name=orvane_speaker sink_properties=device.description=OrvaneSpeaker\n"
                     "load-module module-null-source source_name=orvane_mic description=OrvaneMic\n"
                     "load-module module-null-source source_name=orvane_line description=OrvaneLine\n"
                     "set-default-source orvane_mic\n"
                     "load-module module-native-protocol-unix socket=%1 auth-anonymous=1\n")
                     .arg(socket)
                     .toUtf8());
    script.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // HOME and the XDG folders point into the temporary folder, so the daemon keeps its files
    // there. PULSE_SERVER is removed from the child's environment only.
    env.insert(QStringLiteral("HOME"), m_dir.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    env.remove(QStringLiteral("PULSE_SERVER"));
    m_server.setProcessEnvironment(env);
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // -n skips the default script, so only the modules in server.pa load. An exit-idle-time of -1
    // and --disallow-exit keep the server up when it has no clients.
    m_server.start(program, {QStringLiteral("--daemonize=no"), QStringLiteral("-n"), QStringLiteral("--exit-idle-time=-1"),
                             QStringLiteral("--disallow-exit"), QStringLiteral("--log-level=error"),
                             QStringLiteral("-F"), script.fileName()});
    if (!m_server.waitForStarted()) {
        m_missing = QStringLiteral("pulseaudio does not start");
        return;
    }
    // The old value is saved before it is replaced so that the destructor can put it back.
    m_previousServer = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(socket));
    // Both a server that answers and one that has died end the wait. The state check afterwards
    // tells the two apart.
    if (!spinUntil([&] { return m_server.state() != QProcess::Running || !pactl({QStringLiteral("info")}).isEmpty(); }, 30000)
        || m_server.state() != QProcess::Running)
        m_missing = QStringLiteral("the private pulseaudio server does not answer");
}

PrivateSoundServer::~PrivateSoundServer()
{
    // Only a running process is thawed and killed. After kill() the state is no longer Running, so
    // this step does not run twice.
    if (m_server.state() == QProcess::Running) {
        thaw();
        m_server.kill();
        m_server.waitForFinished();
    }
    if (m_previousServer.isEmpty())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", m_previousServer);
}

QString PrivateSoundServer::pactl(const QStringList& arguments) const
{
    QProcess p;
    p.start(m_pactl, arguments);
    // A timeout, a crash or a nonzero exit code gives an empty string. The child is killed and
    // reaped, so no process is left behind.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Each match of digits between a colon and a slash is one channel's raw volume, counted from 0. In
// the example, channel 1 is the second 32768, and "Volume:" itself does not match. Returns -1 when
// pactl fails or reports fewer channels.
long PrivateSoundServer::channelVolume(const QString& getter, const QString& name, int channel) const
{
    // "Volume: front-left: 32768 /  50% / -18.06 dB,   front-right: 32768 /  50% / -18.06 dB"
    const QString text = pactl({getter, name});
    static const QRegularExpression value(QStringLiteral(":\\s*(\\d+)\\s*/"));
    auto it = value.globalMatch(text);
    for (int i = 0; it.hasNext(); ++i) {
        const QRegularExpressionMatch m = it.next();
        if (i == channel)
            return m.captured(1).toLong();
    }
    return -1;
}

// After SIGSTOP the process stays alive with its socket open but answers nothing until thaw()
// sends SIGCONT.
void PrivateSoundServer::freeze()
{
    ::kill(pid_t(m_server.processId()), SIGSTOP);
}

void PrivateSoundServer::thaw()
{
    ::kill(pid_t(m_server.processId()), SIGCONT);
}

// Thaws first so that a frozen server is handled like a running one, then kills it and waits, so
// the process is gone when this returns.
void PrivateSoundServer::kill()
{
    thaw();
    m_server.kill();
    m_server.waitForFinished();
}

} // namespace editortest
