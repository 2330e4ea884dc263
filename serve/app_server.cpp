#include "serve/app_server.hpp"

#include <httplib.h>
#ifndef _WIN32
#include <sys/socket.h>
#endif

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <regex>
#include <thread>

#include "base/hex.hpp"
#include "base/sha256.hpp"
#include "index/object_search.hpp"
#include "serve/api.hpp"
#include "serve/bounded_pool.hpp"
#include "serve/connection_stream.hpp"
#include "serve/index_pool.hpp"
#include "serve/page/app_assets.hpp"
#include "serve/query_bound.hpp"
#include "serve/request_guard.hpp"
#include "serve/request_intake.hpp"
#include "serve/token.hpp"

namespace vellmora::serve {

namespace {

// Nothing from outside the server: only its own script, style, pictures
// and API; no frames, no forms, no plugins.
constexpr const char* kPolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; "
    "connect-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

// cpp-httplib listens with a queue of 5 connections. When more than 5 come
// at once (a page's requests, a burst of clients) faster than the accepting
// thread takes them, those past 5 have their handshake dropped and the
// client sends it again only after 1 s (then 3 s, 7 s): a second's wait for
// no reason. They wait in the system's queue instead (the system caps it at
// net.core.somaxconn).
constexpr int kListenQueue = SOMAXCONN;

// How long a kept-alive connection waits for its next request.
constexpr int kKeepAliveSeconds = 2;

// Whether the last bind failed on an address and port another socket holds,
// and the system's text of the last socket call's failure.
bool AddressInUse() {
#ifdef _WIN32
  return WSAGetLastError() == WSAEADDRINUSE;
#else
  return errno == EADDRINUSE;
#endif
}

std::string SocketErrorText() {
#ifdef _WIN32
  return "Winsock error " + std::to_string(WSAGetLastError());
#else
  return std::strerror(errno);
#endif
}

void ClearSocketError() {
#ifdef _WIN32
  WSASetLastError(0);
#endif
  errno = 0;
}

// A thumbnail's address is its content: it never changes.
constexpr const char* kForever = "public, max-age=31536000, immutable";

void SetJson(httplib::Response& res, const ApiReply& reply) {
  res.status = reply.status;
  res.set_content(reply.body, "application/json; charset=utf-8");
}

void SetError(httplib::Response& res, int status, const std::string& message) {
  SetJson(res, {status, ErrorBody(message)});
}

std::string ErrorText(int status) {
  switch (status) {
    case 400:
      return "bad request";
    case 404:
      return "not found";
    case 405:
      return "only GET and HEAD are answered";
    case 413:
      return "request too large";
    case 414:
      return "address too long";
    case 431:
      return "headers too large";
    case 503:
      return "the index cannot be read";
    default:
      return status >= 500 ? "the server failed" : "request refused";
  }
}

// The bytes of a request's head: its request line and its headers.
constexpr size_t kMostHeadBytes = kLongestRequestLine + kMostHeaderBytes;

// Whether a request says a body follows its head. The app takes none: its
// bytes are not read, so the connection cannot carry another request.
bool DeclaresBody(const httplib::Request& req) {
  const std::string length = req.get_header_value("Content-Length");
  return req.has_header("Transfer-Encoding") || (!length.empty() && length != "0");
}

// cpp-httplib's server, its connections held between requests by the
// intake: the library accepts them, and reads and answers each request.
class HttpServer : public httplib::Server {
 public:
  explicit HttpServer(RequestIntake& intake) : intake_(intake) {
    // Each accepted connection goes to the intake at once, on the accepting
    // thread: no worker waits on a connection that has sent nothing.
    new_task_queue = [] { return new RunAtOnce; };
  }

  // Reads the request whose head is in `stream` and writes its answer;
  // false when the connection is to be closed.
  bool Answer(httplib::Stream& stream, bool& closed,
              const std::function<void(httplib::Request&)>& setup) {
    return process_request(stream, false, closed, setup);
  }

 private:
  struct RunAtOnce : httplib::TaskQueue {
    void enqueue(std::function<void()> job) override { job(); }
    void shutdown() override {}
  };

  // The library's step for each accepted connection (private and virtual:
  // made to be replaced), which would serve it on a worker until it closes.
  // Here the connection goes to the intake and the step ends at once.
  bool process_and_close_socket(socket_t sock) override {
    intake_.Add(sock);
    return true;
  }

  RequestIntake& intake_;
};

}  // namespace

struct AppServer::State {
  ServerOptions options;
  const IndexProgress* progress;
  IndexPool pool;
  std::optional<RequestGuard> guard;  // once bound
  BoundedPool workers;
  RequestIntake intake;
  HttpServer server;
  std::vector<std::string> hosts;
  int port = 0;
  socket_t listener = INVALID_SOCKET;  // the listening socket, once made
  std::atomic<bool> started{false}, stopping{false}, ended{false};

  State(ServerOptions o, const IndexProgress* p)
      : options(std::move(o)),
        progress(p),
        pool(options.db),
        workers(options.threads, options.max_connections),
        intake({kMostHeadBytes, std::chrono::seconds(options.header_timeout_seconds),
                std::chrono::seconds(kKeepAliveSeconds), options.max_connections},
               [this](Connection connection) {
                 workers.enqueue([this, c = std::move(connection)]() mutable { Serve(c); });
               }),
        server(intake) {}

  // The intake hands no connection on after its end, and the workers' last
  // connections go back to an intake that closes them.
  ~State() {
    intake.Stop();
    workers.shutdown();
  }

  // On a worker: the request whose head the intake read, answered; the
  // connection then goes back to the intake for its next request.
  void Serve(Connection& connection) {
    ConnectionStream stream(connection, std::chrono::seconds(options.read_timeout_seconds));
    bool closed = false, body = false;
    const bool answered =
        server.Answer(stream, closed, [&body](httplib::Request& req) { body = DeclaresBody(req); });
    stream.DropHead();
    if (answered && !closed && !body && !stopping) {
      intake.Return(std::move(connection));
    } else {
      intake.Close(std::move(connection));
    }
  }

  // The guard's answer, when it has one, with the error text its status
  // has (the error handler adds it).
  httplib::Server::HandlerResponse Guard(const httplib::Request& req, httplib::Response& res) {
    using Handled = httplib::Server::HandlerResponse;
    std::optional<GuardAnswer> answer = guard->Check(req);
    if (!answer) return Handled::Unhandled;
    res.status = answer->status;
    for (auto& [name, value] : answer->headers) res.set_header(name, value);
    return Handled::Handled;
  }

  // Answers from a pooled connection: `answer` reads the index and gives
  // an IndexResult. An index that cannot be opened or read is a 503 with
  // no detail, and a connection whose read failed is not lent again.
  template <class Answer>
  void FromIndex(httplib::Response& res, Answer answer) {
    try {
      IndexPool::Lease lease = pool.Acquire();
      const QueryBound bound(lease.db(), std::chrono::seconds(options.query_seconds), stopping);
      if (answer(lease.db()).ok()) return;
      lease.Drop();
    } catch (const std::exception&) {
      // The pool could not open the index.
    }
    SetError(res, 503, ErrorText(503));
  }

  // The JSON reply of an API call that read the index.
  static index::IndexResult<index::Done> Reply(httplib::Response& res,
                                               const index::IndexResult<ApiReply>& reply) {
    if (!reply.ok()) return reply.failure();
    SetJson(res, reply.value());
    return index::Done{};
  }

  void Picture(const httplib::Request& req, httplib::Response& res) {
    Sha256Digest hash{};
    if (!BytesFromHex(req.matches[1].str(), hash)) {
      SetError(res, 404, ErrorText(404));
      return;
    }
    FromIndex(res, [&](index::Database& db) -> index::IndexResult<index::Done> {
      const index::IndexResult<std::vector<uint8_t>> png = index::PicturePng(db, hash);
      if (!png.ok()) return png.failure();
      if (png.value().empty()) {
        SetError(res, 404, ErrorText(404));
        return index::Done{};
      }
      res.headers.erase("Cache-Control");
      res.set_header("Cache-Control", kForever);
      res.set_content(reinterpret_cast<const char*>(png.value().data()), png.value().size(),
                      "image/png");
      return index::Done{};
    });
  }

  void Routes() {
    auto asset = [](std::string_view text, const char* type) {
      return [text, type](const httplib::Request&, httplib::Response& res) {
        res.set_content(text.data(), text.size(), type);
      };
    };
    server.Get("/", asset(page::kAppHtml, "text/html; charset=utf-8"));
    server.Get("/app.css", asset(page::kAppCss, "text/css; charset=utf-8"));
    server.Get("/app.js", asset(page::kAppJs, "text/javascript; charset=utf-8"));
    // Browsers ask for an icon by themselves; the app has none to give.
    server.Get("/favicon.ico",
               [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
    server.Get("/api/objects", [this](const httplib::Request& req, httplib::Response& res) {
      FromIndex(res, [&](index::Database& db) { return Reply(res, Objects(db, req.params)); });
    });
    server.Get("/api/files", [this](const httplib::Request& req, httplib::Response& res) {
      FromIndex(res, [&](index::Database& db) { return Reply(res, Files(db, req.params)); });
    });
    server.Get("/api/duplicates", [this](const httplib::Request&, httplib::Response& res) {
      FromIndex(res, [&](index::Database& db) { return Reply(res, Duplicates(db)); });
    });
    server.Get("/api/filters",
               [](const httplib::Request&, httplib::Response& res) { SetJson(res, Filters()); });
    server.Get("/api/progress", [this](const httplib::Request&, httplib::Response& res) {
      static const IndexProgress kNone;
      SetJson(res, Progress(progress ? *progress : kNone));
    });
    server.Get(R"(/pictures/([0-9a-f]{64})\.png)",
               [this](const httplib::Request& req, httplib::Response& res) { Picture(req, res); });
  }

  void Configure() {
    server.set_read_timeout(options.read_timeout_seconds, 0);
    server.set_write_timeout(options.read_timeout_seconds, 0);
    server.set_keep_alive_timeout(kKeepAliveSeconds);
    // A response goes out in two writes (headers, then body); with Nagle's
    // rule the body waits for the client's delayed ACK of the headers, about
    // 40 ms a request on a kept-alive connection.
    server.set_tcp_nodelay(true);
    server.set_payload_max_length(0);
    // Replaces cpp-httplib's options for the listening socket, which let a
    // second server listen on the same address and port (SO_REUSEPORT), so
    // that the browser's requests went to either: a port in use is refused.
    // SO_REUSEADDR alone only lets a new server take the port of one that
    // has just ended. The socket is kept to lengthen its queue once bound.
    server.set_socket_options([this](socket_t sock) {
      int yes = 1;
#ifdef _WIN32
      setsockopt(sock, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&yes),
                 sizeof yes);
#else
      setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
#endif
      listener = sock;
    });
    server.set_default_headers({{"Content-Security-Policy", kPolicy},
                                {"X-Content-Type-Options", "nosniff"},
                                {"Referrer-Policy", "no-referrer"},
                                {"Cross-Origin-Resource-Policy", "same-origin"},
                                {"Cache-Control", "no-store"}});
    server.set_pre_routing_handler(
        [this](const httplib::Request& req, httplib::Response& res) { return Guard(req, res); });
    // Errors carry a JSON message without internals; a refusal carries nothing.
    server.set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
          using Handled = httplib::Server::HandlerResponse;
          if (res.status == 403 || !res.body.empty()) return Handled::Unhandled;
          SetError(res, res.status, ErrorText(res.status));
          return Handled::Handled;
        }));
    server.set_exception_handler([](const httplib::Request&, httplib::Response& res,
                                    std::exception_ptr) { SetError(res, 500, ErrorText(500)); });
    Routes();
  }
};

AppServer::AppServer(ServerOptions options, const IndexProgress* progress)
    : state_(std::make_unique<State>(std::move(options), progress)) {
  state_->Configure();
}

AppServer::~AppServer() = default;

bool AppServer::Bind(std::string& error) {
  ServerOptions& o = state_->options;
  auto bind = [&] {
    return o.port == 0 ? (state_->port = state_->server.bind_to_any_port(o.listen)) > 0
                       : state_->server.bind_to_port(o.listen, o.port);
  };
  bool bound = false;
  if (o.listen.empty()) {
    // A few tries: a port may be taken on one address and free on another.
    for (int tries = 0; tries < 8 && !bound; ++tries) {
      o.listen = NewLoopbackAddress();
      bound = bind();
    }
    if (!bound) o.listen = "127.0.0.1";
  }
  if (!bound) {
    ClearSocketError();
    bound = bind();
  }
  if (!bound) {
    error = AddressInUse() ? "port " + std::to_string(o.port) + " is in use on " + o.listen
                           : "cannot listen on " + o.listen +
                                 (o.port ? " port " + std::to_string(o.port) : "");
    return false;
  }
  if (o.port != 0) state_->port = o.port;
  // Listening again on a listening socket only sets its queue's length. It
  // fails only when `listener` is not the socket cpp-httplib bound: the
  // library no longer makes its socket as this code expects, which is said
  // rather than served on quietly with a queue of 5.
  if (::listen(state_->listener, kListenQueue) != 0) {
    error = "cannot lengthen the listen queue: " + SocketErrorText();
    return false;
  }
  state_->hosts = AllowedHosts(o.listen, state_->port, o.names);
  state_->guard.emplace(o.token, state_->hosts, state_->port);
  return true;
}

int AppServer::port() const {
  return state_->port;
}

const std::string& AppServer::listen() const {
  return state_->options.listen;
}

std::string AppServer::Address() const {
  const ServerOptions& o = state_->options;
  return "http://" + AddressHost(o.listen, state_->port, o.names) + "/?token=" + o.token;
}

void AppServer::Run() {
  state_->started = true;
  if (!state_->stopping) state_->server.listen_after_bind();
  state_->intake.Stop();
  state_->workers.shutdown();
  state_->ended = true;
}

void AppServer::Stop() {
  state_->stopping = true;
  if (!state_->started) return;
  // A stop asked for before the server began to listen would be lost: ask
  // until it has ended.
  while (!state_->ended) {
    state_->server.stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace vellmora::serve
