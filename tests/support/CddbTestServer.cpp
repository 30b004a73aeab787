/*
 * Runs a small HTTP server for tests on a thread of its own. The constructor starts the thread and
 * blocks until run() has a listening QTcpServer on a free localhost port. Each connection's bytes
 * are buffered until the blank line that ends the headers. handle() then parses the request line
 * and User-Agent, records the request under the mutex, and answers, stays silent or aborts as the
 * responder's Reply says. The destructor stops the event loop and joins the thread.
 */
#include "support/CddbTestServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

#include <memory>

namespace cddbtest {

namespace {

QString decoded(const QUrlQuery& query, const QString& key)
{
    return query.queryItemValue(key, QUrl::FullyDecoded);
}

} // namespace

CddbTestServer::CddbTestServer(Responder responder) : m_responder(std::move(responder))
{
    start();
    // Blocks until run() releases the semaphore, which happens only after m_port is set, so port()
    // and address() are valid once the constructor returns.
    m_ready.acquire();
}

CddbTestServer::~CddbTestServer()
{
    // quit() ends exec() in run(); wait() joins the thread, and the server and its child sockets
    // are destroyed as run() returns.
    quit();
    wait();
}

std::vector<Request> CddbTestServer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void CddbTestServer::run()
{
    QTcpServer server;
    // Port 0 lets the system pick a free port, read back just below.
    server.listen(QHostAddress::LocalHost, 0);
    m_port = server.serverPort();
    QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            // Parenting to the stack server means every socket is deleted with it when run() ends.
            socket->setParent(&server);
            // A buffer per connection, shared with the lambda so it lives as long as the
            // connection's handler.
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                *buffer += socket->readAll();
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                // Only the head up to the blank line is used; any body is ignored, and the buffer
                // is cleared so a second request on the same connection starts afresh.
                if (end >= 0 && !buffer->isEmpty()) {
                    const QByteArray head = buffer->left(end);
                    buffer->clear();
                    handle(head, socket);
                }
            });
        }
    });
    m_ready.release();
    exec();
}

void CddbTestServer::handle(const QByteArray& head, QTcpSocket* socket)
{
    Request request;
    // For "GET /x?cmd=a HTTP/1.1" the second word is the target; value(1) gives an empty target
    // when there is none.
    const QList<QByteArray> words = head.left(head.indexOf("\r\n")).split(' ');
    request.target = words.value(1);
    // A made-up scheme and host let QUrl parse the bare path-and-query target.
    const QUrl url(QString::fromLatin1("http://server") + QString::fromLatin1(request.target));
    // Form encoding writes blanks as '+'.
    QUrlQuery query(url.query(QUrl::FullyEncoded).replace(QLatin1Char('+'), QLatin1String("%20")));
    request.path = url.path();
    request.cmd = decoded(query, QStringLiteral("cmd"));
    request.hello = decoded(query, QStringLiteral("hello"));
    request.proto = decoded(query, QStringLiteral("proto"));
    for (const QByteArray& line : head.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        // Matched without regard to case; mid(11) skips the 11 characters of "user-agent:".
        if (trimmed.toLower().startsWith("user-agent:"))
            request.userAgent = trimmed.mid(11).trimmed();
    }
    {
        std::lock_guard lock(m_mutex);
        m_requests.push_back(request);
    }
    // The responder runs on the server thread, outside the lock, after the request is already
    // visible to requests().
    const Reply reply = m_responder(request);
    switch (reply.kind) {
    case Reply::Kind::Silence:
        return;
    case Reply::Kind::Hangup:
        socket->abort();
        return;
    case Reply::Kind::Answer:
        break;
    }
    // The reason phrase is always "Status". Without Content-Length, the client can only find the
    // body's end when the connection closes.
    QByteArray response = "HTTP/1.1 " + QByteArray::number(reply.httpStatus) + " Status\r\n"
                          + "Content-Type: text/plain; charset=UTF-8\r\n"
                          + (reply.withLength ? "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n" : QByteArray())
                          + "Connection: close\r\n" + reply.extraHeaders + "\r\n" + reply.body;
    socket->write(response);
    // disconnectFromHost() lets the pending write go out before closing, unlike the abort() used
    // for Hangup.
    socket->disconnectFromHost();
}

} // namespace cddbtest
