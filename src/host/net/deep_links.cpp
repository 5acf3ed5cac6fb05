/*
 * Carries links of the game's URL scheme from a newly started copy to the one already running,
 * over a Unix socket. Enable writes the desktop's files and starts a thread that waits in
 * ListenLoop; HandOff, in the other process, connects, sends the link and waits for a one-byte
 * receipt. Serve reads the link on the thread and posts it to the main thread, where the event is
 * raised. The listener, the registration flag and the event are function-local statics without
 * locks, meant for the main thread; the listening thread is given only descriptors.
 */
#include "host/net/deep_links.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "host/app/app.h"
#include "host/app/log.h"
#include "host/async/main_thread.h"

namespace tarvik::DeepLinks {
namespace {

constexpr std::size_t MaxLinkBytes = std::size_t{16} * 1024;
constexpr int HandOffTimeoutMs = 2000;
constexpr std::string_view EntryName = "tarvik-links.desktop";

// Owns the descriptors, the thread and the socket file. Copying is barred because two owners would
// close and remove the same things.
struct Listener {
    int Socket = -1;
    int WakeRead = -1;
    int WakeWrite = -1;
    std::thread Thread;
    std::filesystem::path Path;

    Listener() = default;
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    // Also at the end of the process, when nobody called Reset: the thread is joined, the socket removed.
    ~Listener() {
        // The byte in the pipe wakes the thread from a poll that has no timeout. The descriptors
        // are closed only after the join, since the thread uses them until then.
        if (Thread.joinable()) {
            static_cast<void>(::write(WakeWrite, "x", 1));
            Thread.join();
        }
        for (int fd : {Socket, WakeRead, WakeWrite}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
        if (!Path.empty()) {
            ::unlink(Path.c_str());
        }
    }
};

Event<const std::string&>& Links() {
    static Event<const std::string&> links;
    return links;
}

// Holds a value from a successful Listen until Reset.
std::optional<Listener>& Running() {
    static std::optional<Listener> running;
    return running;
}

bool& Registered() {
    static bool registered = false;
    return registered;
}

// A relative value counts as unset, as the XDG base directory rules ask: XDG_CONFIG_HOME=conf
// falls back to .config under HOME.
std::filesystem::path HomeRelative(const char* variable, const char* fallback) {
    if (const char* value = std::getenv(variable); value != nullptr && value[0] == '/') {
        return value;
    }
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home != nullptr ? home : "/") / fallback;
}

// ASCII only, so the locale has no say in the comparison.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (Lower(text[i]) != Lower(prefix[i])) {
            return false;
        }
    }
    return true;
}

// RFC 3986: a letter, then letters, digits, "+", "-" and ".". Anything else could break the desktop entry.
bool ValidScheme(std::string_view scheme) {
    if (scheme.empty() || !std::isalpha(static_cast<unsigned char>(scheme[0]))) {
        return false;
    }
    for (char c : scheme) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') {
            return false;
        }
    }
    return true;
}

/// The socket's folder, made when missing; none unless it is a real folder of this user's that nobody else may
/// enter.
std::optional<std::filesystem::path> PrivateFolder(bool create) {
    std::filesystem::path folder = SocketPath().parent_path();
    if (create) {
        std::error_code ignored;
        std::filesystem::create_directories(folder.parent_path(), ignored);
        ::mkdir(folder.c_str(), 0700);
    }
    // The result of mkdir is not needed, as whatever lies there is judged here. lstat does not
    // follow a symbolic link, so a link fails the folder test; the mask refuses a mode such as
    // 0750 and accepts 0700.
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid() ||
        (info.st_mode & 0077) != 0) {
        return std::nullopt;
    }
    return folder;
}

bool FillAddress(sockaddr_un& address) {
    std::string path = SocketPath().string();
    // The path needs room for its terminating zero: of Linux's 108 bytes, 107 are left for
    // characters. A cut path would name another file.
    if (path.size() >= sizeof(address.sun_path)) {
        return false;
    }
    address = {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// A connected descriptor that the caller must close, or -1. It does not create the folder, since
// without one no game can be listening there.
int Connect() {
    sockaddr_un address{};
    if (!PrivateFolder(false) || !FillAddress(address)) {
        return -1;
    }
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool WaitReadable(int fd, int timeoutMs) {
    pollfd one{fd, POLLIN, 0};
    // Also true when the peer has hung up, in which case the read that follows returns 0. A
    // timeout and an error both give false.
    return ::poll(&one, 1, timeoutMs) > 0;
}

bool SameUser(int fd) {
    ucred peer{};
    socklen_t length = sizeof(peer);
    // The kernel supplies these credentials, so the peer cannot claim another user's id.
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::getuid();
}

/// One hand-over: the whole link up to the end of the stream, then a one-byte receipt.
void Serve(int fd) {
    if (!SameUser(fd)) {
        return;  // only this user's own copies may hand links over
    }
    std::string link;
    char chunk[1024];
    // The loop may overshoot the limit by up to one chunk, which is how a link that is too long is
    // told from one of exactly MaxLinkBytes. The timeout starts anew for each chunk.
    while (link.size() <= MaxLinkBytes && WaitReadable(fd, HandOffTimeoutMs)) {
        ssize_t got = ::read(fd, chunk, sizeof(chunk));
        if (got <= 0) {
            break;
        }
        link.append(chunk, static_cast<std::size_t>(got));
    }
    if (link.empty() || link.size() > MaxLinkBytes) {
        return;
    }
    // The receipt says that the link was taken, not that a subscriber has seen it.
    static_cast<void>(::write(fd, "1", 1));
    // The lambda keeps its own copy, as it may run after this call's link is gone.
    MainThread::Post([link] { Links().Raise(link); });
}

// Handles one client at a time, and closes the client's descriptor itself because Serve leaves it
// open.
void ListenLoop(int socket, int wake) {
    for (;;) {
        pollfd fds[2] = {{socket, POLLIN, 0}, {wake, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            // A signal can interrupt poll with nothing to read; that must not end the listening.
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        // Checked before the socket, so that waiting clients cannot put off the end of the thread.
        if ((fds[1].revents & POLLIN) != 0) {
            return;
        }
        if ((fds[0].revents & POLLIN) != 0) {
            int client = ::accept4(socket, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                Serve(client);
                ::close(client);
            }
        }
    }
}

bool Listen() {
    if (Running()) {
        return true;
    }
    sockaddr_un address{};
    if (!PrivateFolder(true) || !FillAddress(address)) {
        Log::Warning("Links to the game cannot reach it: no private folder for its socket");
        return false;
    }
    // Connecting is the test for a living listener, as a socket file can outlast its process. The
    // probe sends nothing, so Serve in the other copy finds an empty link and drops it. Without
    // this test the unlink below would cut a running game off from its links.
    if (int other = Connect(); other >= 0) {
        ::close(other);
        Log::Warning("Links to the game go to another copy of it that is already running");
        return false;
    }
    ::unlink(address.sun_path);  // left behind by a run that ended without closing it
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::chmod(address.sun_path, 0600) != 0 || ::listen(fd, 8) != 0) {
        Log::Warning(std::string("Links to the game cannot reach it: ") + std::strerror(errno));
        if (fd >= 0) {
            ::close(fd);
        }
        return false;
    }
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC) != 0) {
        ::close(fd);
        return false;
    }
    Listener& listener = Running().emplace();
    listener.Socket = fd;
    listener.WakeRead = wake[0];
    listener.WakeWrite = wake[1];
    // Kept as it is now, so that the destructor removes this file even if the environment has
    // changed since.
    listener.Path = SocketPath();
    // Started last, because stopping it needs WakeWrite in place. It gets plain descriptors and so
    // does not touch the Listener.
    listener.Thread = std::thread(ListenLoop, fd, wake[0]);
    return true;
}

/// Quoted for the Exec key: inside double quotes '"', '`', '$' and '\' take a backslash, and the value's own
/// escaping doubles every backslash again; '%' is written "%%".
std::string ExecArgument(const std::string& path) {
    std::string quoted = "\"";
    for (char c : path) {
        if (c == '\\') {
            // Four in the file become two when the value is unescaped, and one when the quotes are
            // read.
            quoted += "\\\\\\\\";
            continue;
        }
        // The two backslashes become one, which then guards the character: a$b is written "a\\$b".
        if (c == '"' || c == '`' || c == '$') {
            quoted += "\\\\";
        }
        // A single '%' would begin a field code such as %u.
        if (c == '%') {
            quoted += '%';
        }
        quoted += c;
    }
    return quoted + "\"";
}

bool WriteReplacing(const std::filesystem::path& path, const std::string& text) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::filesystem::path temporary = path;
    // Beside the target, so that the rename stays within one file system and swaps the file in one
    // step; a failed write leaves the old file as it was.
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        // Also catches a file that could not be opened, for instance because its folder could not
        // be made.
        if (!out.flush()) {
            return false;
        }
    }
    std::filesystem::rename(temporary, path, error);
    return !error;
}

/// mimeapps.list with "<mime>=<entry>" in its [Default Applications] group, other lines kept as they were.
std::string WithDefault(const std::string& existing, const std::string& mime, std::string_view entry) {
    const std::string group = "[Default Applications]";
    const std::string line = mime + "=" + std::string(entry);
    std::istringstream in(existing);
    std::string out;
    std::string current;
    bool inGroup = false;
    bool done = false;
    while (std::getline(in, current)) {
        bool header = !current.empty() && current.front() == '[';
        // The group ends here without the wanted line, so the line goes in before the next header.
        if (header && inGroup && !done) {
            out += line + "\n";
            done = true;
        }
        if (header) {
            inGroup = current == group;
        }
        // The first such line is replaced where it stands and later ones are dropped, so one
        // default remains. The same key in another group, such as [Added Associations], passes
        // unchanged.
        if (inGroup && current.rfind(mime + "=", 0) == 0) {
            if (!done) {
                out += line + "\n";
                done = true;
            }
            continue;
        }
        out += current + "\n";
    }
    // Still not placed: the group is either the last one or missing, and only a missing one needs
    // its header. Empty input gives the header and the line.
    if (!done) {
        if (!inGroup) {
            out += group + "\n";
        }
        out += line + "\n";
    }
    return out;
}

bool Register(std::string_view scheme) {
    std::error_code error;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        Log::Warning("Links to the game cannot be registered: its program path is unknown");
        return false;
    }
    std::string mime = "x-scheme-handler/" + std::string(scheme);
    std::string entry = "[Desktop Entry]\nType=Application\nName=Tarvik\nNoDisplay=true\nTerminal=false\nExec=" +
                        ExecArgument(executable.string()) + " %u\nMimeType=" + mime + ";\n";
    std::filesystem::path list = HomeRelative("XDG_CONFIG_HOME", ".config") / "mimeapps.list";
    std::string existing;
    if (std::ifstream in(list, std::ios::binary); in) {
        std::ostringstream text;
        text << in.rdbuf();
        existing = text.str();
    }
    // The entry goes first, so that the list does not name an entry that could not be written.
    if (!WriteReplacing(DesktopEntryPath(), entry) || !WriteReplacing(list, WithDefault(existing, mime, EntryName))) {
        Log::Warning("Links to the game cannot be registered: the desktop's files cannot be written");
        return false;
    }
    return true;
}

}  // namespace

Event<const std::string&>& Received() {
    return Links();
}

bool Enable(std::string_view scheme) {
    // The listening thread is joined before the game ends.
    static Subscription quitting = App::Quitting().Subscribe([] { Reset(); });
    if (!ValidScheme(scheme)) {
        Log::Warning("Links to the game cannot be registered: not a URL scheme");
        return false;
    }
    // Only success is remembered, so the next Enable tries a failed registration again. The flag
    // holds no scheme: after a success, another scheme is not registered until Reset.
    if (!Registered()) {
        Registered() = Register(scheme);
    }
    // Listen stands first so that it runs even when the registration failed.
    return Listen() && Registered();
}

bool Listening() {
    return Running().has_value();
}

bool HandOff(const std::vector<std::string>& args, std::string_view scheme) {
    if (!ValidScheme(scheme)) {
        return false;
    }
    std::string prefix = std::string(scheme) + ":";
    for (const std::string& arg : args) {
        // The case of a URL scheme does not matter. A link over the limit is passed over, since
        // Serve would refuse it; the first one that fits decides the result.
        if (!StartsWithIgnoringCase(arg, prefix) || arg.size() > MaxLinkBytes) {
            continue;
        }
        int fd = Connect();
        if (fd < 0) {
            return false;
        }
        // MSG_NOSIGNAL turns a vanished peer into a failed send instead of a SIGPIPE. Shutting
        // down the sending side then gives Serve its end of stream, while the receipt can still
        // come back.
        bool sent = ::send(fd, arg.data(), arg.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(arg.size());
        ::shutdown(fd, SHUT_WR);
        char receipt = 0;
        bool received = sent && WaitReadable(fd, HandOffTimeoutMs) && ::read(fd, &receipt, 1) == 1 && receipt == '1';
        ::close(fd);
        return received;
    }
    return false;
}

void Deliver(const std::string& url) {
    Links().Raise(url);
}

std::filesystem::path SocketPath() {
    // Both copies must arrive at the same path, or HandOff finds nobody. Without the variable,
    // user 1000 gets tarvik-1000/links under the temporary folder.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') {
        return std::filesystem::path(runtime) / "tarvik" / "links";
    }
    return std::filesystem::temp_directory_path() / ("tarvik-" + std::to_string(::getuid())) / "links";
}

std::filesystem::path DesktopEntryPath() {
    return HomeRelative("XDG_DATA_HOME", ".local/share") / "applications" / EntryName;
}

void Reset() {
    // Destroying the Listener joins its thread, so this may wait for a hand-over in progress and
    // must not be called on that thread. Subscriptions to Received stay.
    Running().reset();
    Registered() = false;
}

}  // namespace tarvik::DeepLinks
