#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A loopback HTTP peer for tests. Each accepted connection takes the next reply in the order
// added: the server reads the request head, records its exact bytes, then plays the reply.
// A connection with no reply left is closed at once. The destructor stops the server.
class ScriptedServer {
public:
    struct Piece {
        std::string bytes;
        std::chrono::milliseconds pauseBefore{0};
        std::size_t repeat = 1;  // the bytes are sent this many times in a row
        bool held = false;       // sent only once Release() has been called
    };
    enum class Ending {
        Close,     // an orderly close after the pieces
        Reset,     // an abortive close (RST) after the pieces
        Silence,   // keep the connection open, sending nothing more, until the client closes
        KeepOpen,  // the connection takes the next reply, for the client's next request on it
    };
    struct Reply {
        std::vector<Piece> pieces;
        Ending ending = Ending::Close;
        bool readRequest = true;  // false: play the reply at once; no request is recorded
    };

    // On an ephemeral port, or on port: a peer that was down comes back where it was.
    explicit ScriptedServer(int port = 0);
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;
    ~ScriptedServer();

    // One piece, then an orderly close.
    static Reply Whole(std::string bytes);
    // Each piece after a pause, so that the client receives them in separate reads.
    static Reply InPieces(const std::vector<std::string>& pieces,
                          std::chrono::milliseconds pause = std::chrono::milliseconds(20));

    void AddReply(Reply reply);
    // Lets held pieces go, now and from now on.
    void Release();
    int Port() const { return port_; }
    // "http://127.0.0.1:<port>"
    std::string BaseUrl() const;
    std::u16string BaseUrlText() const;
    // The request bytes of every connection so far, in order of arrival.
    std::vector<std::string> Requests() const;
    std::size_t ConnectionCount() const;

private:
    void Run();
    void Serve(int client);
    // False when the connection is to close after this reply.
    bool ServeReply(int client, bool haveReply, const Reply& reply);
    bool ReadRequest(int client, std::string& request);
    bool SendAll(int client, const std::string& bytes);
    // Waits for the descriptor or the stop signal; false when stopping or the time passes.
    bool WaitFor(int fd, short events, int timeoutMs);
    bool PauseFor(std::chrono::milliseconds pause);
    // False when the server stops first.
    bool WaitForRelease();

    int listener_ = -1;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::deque<Reply> replies_;
    std::vector<std::string> requests_;
    std::size_t connections_ = 0;
    bool released_ = false;
    std::condition_variable releasedChanged_;
    std::thread thread_;
};
