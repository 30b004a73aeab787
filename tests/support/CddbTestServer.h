#pragma once

// A small CDDB server on 127.0.0.1 for the tests: it runs in its own thread (the lookup blocks
// the test's thread), records each request and answers it as the test says.

#include <QByteArray>
#include <QSemaphore>
#include <QString>
#include <QStringList>
#include <QThread>

#include <functional>
#include <mutex>
#include <vector>

class QTcpSocket;

namespace cddbtest {

struct Request {
    QByteArray target;   // the raw request target: path and encoded query
    QString path;
    QString cmd;         // decoded parameters
    QString hello;
    QString proto;
    QByteArray userAgent;  // the User-Agent header, empty when none was sent
};

struct Reply {
    enum class Kind { Answer, Silence, Hangup };
    Kind kind = Kind::Answer;
    int httpStatus = 200;
    QByteArray body;
    QByteArray extraHeaders;  // "Name: value\r\n" lines
    bool withLength = true;   // false: the body ends when the connection closes

    static Reply answer(QByteArray body) { return {Kind::Answer, 200, std::move(body), {}, true}; }
    static Reply http(int status, QByteArray body = {}) { return {Kind::Answer, status, std::move(body), {}, true}; }
    static Reply silence() { return {Kind::Silence, 0, {}, {}, true}; }  // accepts and never answers
    static Reply hangup() { return {Kind::Hangup, 0, {}, {}, true}; }    // closes without a word
};

class CddbTestServer : public QThread {
public:
    using Responder = std::function<Reply(const Request&)>;

    explicit CddbTestServer(Responder responder);
    ~CddbTestServer() override;

    quint16 port() const { return m_port; }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    std::vector<Request> requests() const;

protected:
    void run() override;

private:
    void handle(const QByteArray& head, QTcpSocket* socket);

    Responder m_responder;
    quint16 m_port = 0;
    QSemaphore m_ready;
    mutable std::mutex m_mutex;
    std::vector<Request> m_requests;
};

} // namespace cddbtest
