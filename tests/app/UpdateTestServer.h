// A small HTTP server on 127.0.0.1 for the updater tests: serves fixed
// answers by path and records the requests it received.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

// Answers HTTP requests from a table keyed by request path. A test fills answers, calls start()
// and hands baseUrl() to the code under test. Bytes of a connection collect in buffers until the
// blank line that ends the headers; then one answer goes out and the connection is closed. This
// runs in signal handlers, so the server's thread needs a running event loop.
class UpdateTestServer : public QObject
{
    Q_OBJECT

public:
    struct Answer
    {
        int status = 200;
        QByteArray reason = "OK";
        QByteArray body;
        bool cutShort = false; // announce more bytes than are sent, then close
    };

    // Port 0 lets the system pick a free port, so port() and baseUrl() are meaningful only once
    // this has returned true.
    bool start() { return server.listen(QHostAddress(QHostAddress::LocalHost), 0); }
    quint16 port() const { return server.serverPort(); }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1/updates/").arg(port()); }

    QHash<QByteArray, Answer> answers; // by request path
    QList<QByteArray> requests;        // every request's header block

    UpdateTestServer()
    {
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            }
        });
    }

private:
    void serve(QTcpSocket* socket)
    {
        QByteArray& pending = buffers[socket];
        pending += socket->readAll();
        const int end = pending.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray header = pending.left(end);
        requests.append(header);
        const QList<QByteArray> requestLine = header.split('\n').value(0).trimmed().split(' ');
        // "GET /updates/a.xml HTTP/1.1" gives "/updates/a.xml", so keys in answers need the
        // leading slash and the folder.
        const QByteArray path = requestLine.value(1);
        const Answer answer = answers.value(path, Answer{404, "Not Found", "missing", false});
        // A cut-short body of 100 bytes is announced as 1400, so the close comes before the
        // promised length.
        const qint64 announced =
            answer.cutShort ? answer.body.size() * 4 + 1000 : answer.body.size();
        socket->write("HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + answer.reason +
                      "\r\nContent-Length: " + QByteArray::number(announced) +
                      "\r\nConnection: close\r\n\r\n");
        socket->write(answer.body);
        socket->flush();
        socket->disconnectFromHost();
        buffers.remove(socket);
    }

    QTcpServer server;
    QHash<QTcpSocket*, QByteArray> buffers;
};
