/*
 * Carries out GET requests without blocking, on one shared libcurl multi handle, and reads file
 * and package URLs directly. Send classifies the URL: a remote one gets a Transfer that joins the
 * multi handle, a local one waits for its first Advance. Any remote request's Advance calls Poll,
 * which moves all active transfers and passes each ended one to Finish. Finish, FailNetwork and
 * ReadLocal are the ways to an end, and each stores its result before calling Complete. The shared
 * State maps curl handles back to requests, and destroying a Transfer removes its entry.
 */
#include "platform/net/web_request.h"

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_map>

#include "platform/base/errors.h"
#include "platform/base/file.h"

namespace net {

namespace {

constexpr const char* kFilePrefix = "file://";
constexpr const char* kJarPrefix = "jar:file://";
constexpr const char* kJarSeparator = "!/";

// Searching backwards from position 0 can match only at the start, so the rest of the string is
// not scanned.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

bool StartsWithNoCase(const std::string& s, const char* prefix) {
    const size_t n = std::strlen(prefix);
    if (s.size() < n) return false;
    // The casts matter: tolower is undefined for negative char values, which bytes above 127 can
    // be.
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

bool EqualsNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && StartsWithNoCase(a, b.c_str());
}

// For example " text/html\r\n" becomes "text/html"; a string of nothing but whitespace becomes
// empty.
std::string Trim(std::string s) {
    const char* ws = " \t\r\n";
    const size_t b = s.find_first_not_of(ws);
    if (b == std::string::npos) return {};
    const size_t e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

struct CurlMultiDeleter {
    void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};

// All state of the transport, in one place.
struct State {
    std::unique_ptr<CURLM, CurlMultiDeleter> multi;
    // Non-owning pointers. An entry is valid because a request's Transfer erases it before the
    // request is gone.
    std::unordered_map<CURL*, WebRequest*> active;
    PackageReader packageReader;
};

State& state() {
    static State s;
    return s;
}

// Creates the multi handle on first use. The result of the global initialisation is kept, so a
// failure there is thrown again on every later call.
CURLM* Multi() {
    State& s = state();
    if (!s.multi) {
        static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        if (!initialised) throw base::InvalidOperationException("libcurl could not be initialised");
        s.multi.reset(curl_multi_init());
        if (!s.multi) throw base::InvalidOperationException("libcurl could not be initialised");
    }
    return s.multi.get();
}

// Moves every transfer as far as the sockets allow and finishes the ended ones.
void Poll() {
    State& s = state();
    if (!s.multi || s.active.empty()) return;
    int running = 0;
    curl_multi_perform(s.multi.get(), &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(s.multi.get(), &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        auto it = s.active.find(msg->easy_handle);
        if (it == s.active.end()) continue;
        // Finish destroys the Transfer, which erases the map entry and removes the handle, so
        // neither it nor msg may be used afterwards. The result is read out before the call.
        it->second->Finish(static_cast<int>(msg->data.result));
    }
}

}  // namespace

struct WebRequest::Transfer {
    struct EasyDeleter {
        void operator()(CURL* h) const { curl_easy_cleanup(h); }
    };
    struct ListDeleter {
        void operator()(curl_slist* l) const { curl_slist_free_all(l); }
    };
    std::unique_ptr<CURL, EasyDeleter> easy;
    std::unique_ptr<curl_slist, ListDeleter> headers;
    // libcurl writes here during the transfer. The struct lives on the heap, so moving the
    // unique_ptr that owns it leaves this address unchanged.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    bool inMulti = false;

    // Leaves the multi handle; the easy handle is freed with the transfer.
    void Detach() {
        // Makes a second call harmless, and skips handles that never joined the multi handle.
        if (!inMulti) return;
        inMulti = false;
        state().active.erase(easy.get());
        if (state().multi) curl_multi_remove_handle(state().multi.get(), easy.get());
    }
    // The destructor body runs before the members are destroyed, so the handle leaves the multi
    // handle before curl_easy_cleanup frees it, the order libcurl requires.
    ~Transfer() { Detach(); }
};

void SetPackageReader(PackageReader reader) { state().packageReader = std::move(reader); }

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    // The constructor is private, which rules out make_shared. Shared ownership is needed because
    // Send calls shared_from_this.
    return std::shared_ptr<WebRequest>(new WebRequest(std::move(url)));
}

WebRequest::WebRequest(std::string url) : url_(std::move(url)) {}

// Defined here because destroying transfer_ needs the complete Transfer type, which the header
// only declares.
WebRequest::~WebRequest() = default;

void WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
    if (sent_) throw base::InvalidOperationException("The request has already been sent");
    // A line break would start another header (or end them all).
    if (name.empty() || name.find_first_of(":\r\n") != std::string::npos ||
        value.find_first_of("\r\n") != std::string::npos)
        throw base::ArgumentException("Invalid request header: " + name);
    // Repeated names are kept, and each becomes a header line of its own.
    requestHeaders_.emplace_back(name, value);
}

void WebRequest::Send() {
    if (sent_) throw base::InvalidOperationException("The request has already been sent");
    sent_ = true;
    local_ = StartsWith(url_, kFilePrefix) || StartsWith(url_, kJarPrefix);
    if (!local_) StartTransfer();
    // StartTransfer may already have completed the request with an error, in which case there is
    // nothing left to advance.
    if (!isDone()) engine::AsyncOperation::Start(shared_from_this());
}

// Builds the transfer in a local and stores it in transfer_ only once the multi handle has
// accepted it. Each early return therefore frees the partial setup by itself.
void WebRequest::StartTransfer() {
    if (!StartsWithNoCase(url_, "http://") && !StartsWithNoCase(url_, "https://")) {
        FailNetwork("Unsupported URL: " + url_);
        return;
    }
    auto t = std::make_unique<Transfer>();
    t->easy.reset(curl_easy_init());
    if (!t->easy) {
        FailNetwork("libcurl could not make a request");
        return;
    }
    CURL* h = t->easy.get();
    curl_easy_setopt(h, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &WebRequest::OnBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &WebRequest::OnHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, this);
    for (const auto& [name, value] : requestHeaders_) {
        // Append returns the head of the list, or null on failure with the old list intact and
        // still owned by t.
        curl_slist* grown = curl_slist_append(t->headers.get(), (name + ": " + value).c_str());
        if (!grown) {
            FailNetwork("libcurl could not make a request");
            return;
        }
        // The grown list usually has the same head as before, so a reset without the release would
        // free the list just extended.
        t->headers.release();
        t->headers.reset(grown);
    }
    // libcurl does not copy this list, so it is kept in the Transfer until the transfer is over.
    if (t->headers) curl_easy_setopt(h, CURLOPT_HTTPHEADER, t->headers.get());
    CURLM* multi = Multi();
    if (curl_multi_add_handle(multi, h) != CURLM_OK) {
        FailNetwork("libcurl could not start the request");
        return;
    }
    // Set only after the handle was added, so that Detach never removes one that was not.
    t->inMulti = true;
    state().active[h] = this;
    transfer_ = std::move(t);
}

// Called once per received chunk, so the body grows piece by piece. Returning less than n would
// make libcurl abort.
size_t WebRequest::OnBody(char* data, size_t size, size_t count, void* self) {
    auto* r = static_cast<WebRequest*>(self);
    const size_t n = size * count;
    r->body_.insert(r->body_.end(), data, data + n);
    return n;
}

// Receives one complete header line per call. "Content-Type: text/html\r\n" is stored as the pair
// "Content-Type", "text/html"; the blank line that ends the headers has no colon and is skipped.
size_t WebRequest::OnHeader(char* data, size_t size, size_t count, void* self) {
    auto* r = static_cast<WebRequest*>(self);
    const size_t n = size * count;
    std::string line(data, n);
    if (StartsWith(line, "HTTP/")) {
        // A new answer (after 100 Continue or a redirect): only the last counts.
        r->responseHeaders_.clear();
        return n;
    }
    const size_t colon = line.find(':');
    if (colon != std::string::npos && colon > 0)
        r->responseHeaders_.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
    return n;
}

// An HTTP error status still arrives as CURLE_OK and only sets responseCode_. Other codes take the
// detailed text from errorBuffer when libcurl filled it, else the generic one.
void WebRequest::Finish(int curlCode) {
    if (isDone() || !transfer_) return;
    CURL* h = transfer_->easy.get();
    if (curlCode == CURLE_OK) {
        long code = 0;
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &code);
        responseCode_ = code;
    } else {
        networkError_ = true;
        error_ = transfer_->errorBuffer[0] ? std::string(transfer_->errorBuffer)
                                           : std::string(curl_easy_strerror(static_cast<CURLcode>(curlCode)));
    }
    // Dropped only now, since the status and the error text were read from it, and before
    // Complete, so the handle is already gone when completion is announced.
    transfer_.reset();
    Complete();
}

// Ends the request with an error that did not come from a finished curl transfer. Once a request
// is done this does nothing, so an earlier result is kept.
void WebRequest::FailNetwork(std::string message) {
    if (isDone()) return;
    transfer_.reset();
    networkError_ = true;
    error_ = std::move(message);
    Complete();
}

void WebRequest::ReadLocal() {
    try {
        if (StartsWith(url_, kJarPrefix)) {
            const std::string rest = url_.substr(std::strlen(kJarPrefix));
            const size_t sep = rest.find(kJarSeparator);
            if (sep == std::string::npos) throw base::ArgumentException("Malformed package URL: " + url_);
            const PackageReader& reader = state().packageReader;
            if (!reader) throw base::InvalidOperationException("No package reader for " + url_);
            body_ = reader(rest.substr(0, sep), rest.substr(sep + std::strlen(kJarSeparator)));
        } else {
            body_ = base::file::ReadAllBytes(url_.substr(std::strlen(kFilePrefix)));
        }
        responseCode_ = 200;
    } catch (const std::exception& e) {
        // Every standard exception, from a malformed URL to an unreadable file, becomes a network
        // error with an empty body and the status left at 0.
        body_.clear();
        networkError_ = true;
        error_ = e.what();
    }
    Complete();
}

// A local read finishes within this one call. For a remote request, Poll may also finish other
// requests, whose own Advance then returns at the isDone check.
void WebRequest::Advance() {
    if (isDone()) return;
    if (local_) {
        ReadLocal();
        return;
    }
    Poll();
}

void WebRequest::ForceComplete() {
    if (!sent_) Send();
    if (local_) {
        if (!isDone()) ReadLocal();
        return;
    }
    while (!isDone()) {
        // With no transfer, Poll could never complete this request, so it is failed here to keep
        // the loop from running forever.
        if (!transfer_) {
            FailNetwork("Request ended without an answer");
            break;
        }
        Poll();
        if (isDone()) break;
        // Sleeps until a socket is active or 100 ms have passed, so the loop does not spin. Other
        // active requests progress during this wait too.
        curl_multi_poll(Multi(), nullptr, 0, 100, nullptr);
    }
}

void WebRequest::Abort() {
    if (isDone()) return;
    // Marks an unsent request as used, so a later Send throws and cannot revive a completed
    // request.
    if (!sent_) sent_ = true;
    FailNetwork("Request aborted");
}

std::string WebRequest::GetResponseHeader(const std::string& name) const {
    for (const auto& [n, v] : responseHeaders_)
        if (EqualsNoCase(n, name)) return v;
    // A missing header and one with an empty value look the same to the caller.
    return {};
}

std::string UrlHost(const std::string& url) {
    size_t start;
    if (StartsWithNoCase(url, "http://"))
        start = 7;
    else if (StartsWithNoCase(url, "https://"))
        start = 8;
    else
        return {};
    size_t end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // The last '@' counts, so user information that itself contains one is removed whole.
    const size_t at = authority.rfind('@');
    if (at != std::string::npos) authority = authority.substr(at + 1);
    // An IPv6 literal is full of colons, so it must be handled before the port is cut: "[::1]:80"
    // gives "::1". Without a closing bracket there is no host.
    if (!authority.empty() && authority[0] == '[') {
        const size_t close = authority.find(']');
        return close == std::string::npos ? std::string() : authority.substr(1, close - 1);
    }
    const size_t colon = authority.find(':');
    return colon == std::string::npos ? authority : authority.substr(0, colon);
}

// Judges the text alone, with no name lookup. "::1" must be spelled exactly so; longer forms of
// the same address give false.
bool IsLoopbackUrl(const std::string& url) {
    const std::string host = UrlHost(url);
    if (host.empty()) return false;
    if (EqualsNoCase(host, "localhost") || host == "::1") return true;
    // Dotted quad 127.x.y.z, each part 0-255 in decimal.
    int parts = 0;
    size_t pos = 0;
    int first = -1;
    // The <= lets a trailing dot through as one more, empty part, so "127.0.0.1." is rejected.
    while (pos <= host.size()) {
        size_t dot = host.find('.', pos);
        const std::string part = host.substr(pos, dot == std::string::npos ? std::string::npos : dot - pos);
        if (part.empty() || part.size() > 3 ||
            !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        // Cannot throw: the part is known to be one to three digits.
        const int value = std::stoi(part);
        if (value > 255) return false;
        if (parts == 0) first = value;
        ++parts;
        if (dot == std::string::npos) break;
        pos = dot + 1;
    }
    return parts == 4 && first == 127;
}

// Clears the package reader only; the multi handle and any active transfers stay.
void ResetForTests() { state().packageReader = nullptr; }

}  // namespace net
