#include <curl/curl.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

#include "platform/desktop/UrlMon.h"
#include "platform/string/CString.h"
#include "platform/win32/files/Paths.h"
#include "platform/win32/kernel/Clock.h"
#include "platform/win32/kernel/Threads.h"

namespace {

struct Transfer {
  int fd = -1;
  bool writeFailed = false;
  int writeErrno = 0;  // why the file could not be written (a full disk, ...)
  unsigned long long maxBytes = 0;  // 0: no limit
  unsigned long long written = 0;
  bool tooLarge = false;
  IBindStatusCallback* callback = nullptr;
  std::u16string url;
  curl_off_t lastBytes = -1;
  unsigned long long lastProgressMs = 0;
  bool began = false;
  bool abortedByCallback = false;
  bool stalled = false;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t total = size * count;
  // Past the limit nothing more is written: the transfer ends at once.
  if (t->maxBytes != 0 && total > t->maxBytes - t->written) {
    t->tooLarge = true;
    return 0;
  }
  t->written += total;
  size_t done = 0;
  while (done < total) {
    const ssize_t n = ::write(t->fd, data + done, total - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      t->writeFailed = true;
      t->writeErrno = errno;
      return 0;
    }
    done += static_cast<size_t>(n);
  }
  return total;
}

int OnTransferInfo(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  // A worker asked to stop (the program is exiting) gives the download up.
  if (tv::platform::IsThreadStopRequested()) {
    t->abortedByCallback = true;
    return 1;
  }
  const unsigned long long now = tv::platform::GetClock().NowMs();
  if (dlnow != t->lastBytes) {
    t->lastBytes = dlnow;
    t->lastProgressMs = now;
    if (t->callback && dlnow > 0) {
      const ULONG status = t->began ? BINDSTATUS_DOWNLOADINGDATA : BINDSTATUS_BEGINDOWNLOADDATA;
      t->began = true;
      const HRESULT hr = t->callback->OnProgress(static_cast<ULONG>(dlnow), static_cast<ULONG>(dltotal), status,
                                                 t->url.c_str());
      if (hr != S_OK) {
        t->abortedByCallback = true;
        return 1;
      }
    }
    return 0;
  }
  if (now - t->lastProgressMs > static_cast<unsigned long long>(kDownloadStallSeconds) * 1000ull) {
    t->stalled = true;
    return 1;
  }
  return 0;
}

HRESULT MapCurlError(CURLcode code, long httpStatus) {
  switch (code) {
    case CURLE_OK: return S_OK;
    case CURLE_URL_MALFORMAT: return INET_E_INVALID_URL;
    case CURLE_UNSUPPORTED_PROTOCOL: return INET_E_UNKNOWN_PROTOCOL;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT: return INET_E_CANNOT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT: return INET_E_CONNECTION_TIMEOUT;
    case CURLE_HTTP_RETURNED_ERROR:
      return (httpStatus == 404 || httpStatus == 410) ? INET_E_RESOURCE_NOT_FOUND : INET_E_DOWNLOAD_FAILURE;
    case CURLE_WRITE_ERROR: return INET_E_CANNOT_WRITE_FILE;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE: return INET_E_SECURITY_PROBLEM;
    case CURLE_TOO_MANY_REDIRECTS: return INET_E_INVALID_REQUEST;
    default: return INET_E_DOWNLOAD_FAILURE;
  }
}

// libcurl and the libraries under it (TLS, Kerberos, LDAP ...) are many and costly to load;
// they are loaded at the first download rather than with the program.
struct CurlLibrary {
  CURLcode (*global_init)(long flags) = nullptr;
  CURL* (*easy_init)() = nullptr;
  CURLcode (*easy_setopt)(CURL* curl, CURLoption option, ...) = nullptr;
  CURLcode (*easy_perform)(CURL* curl) = nullptr;
  CURLcode (*easy_getinfo)(CURL* curl, CURLINFO info, ...) = nullptr;
  void (*easy_cleanup)(CURL* curl) = nullptr;
};

template <class F>
bool Resolve(void* library, const char* name, F& function) {
  function = reinterpret_cast<F>(::dlsym(library, name));
  return function != nullptr;
}

// The library once loaded and initialised; null when it cannot be loaded.
const CurlLibrary* Curl() {
  static const CurlLibrary* const s_curl = []() -> const CurlLibrary* {
    void* library = ::dlopen(TV_CURL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    static CurlLibrary curl;
    if (!Resolve(library, "curl_global_init", curl.global_init) || !Resolve(library, "curl_easy_init", curl.easy_init) ||
        !Resolve(library, "curl_easy_setopt", curl.easy_setopt) ||
        !Resolve(library, "curl_easy_perform", curl.easy_perform) ||
        !Resolve(library, "curl_easy_getinfo", curl.easy_getinfo) ||
        !Resolve(library, "curl_easy_cleanup", curl.easy_cleanup))
      return nullptr;
    curl.global_init(CURL_GLOBAL_DEFAULT);
    return &curl;
  }();
  return s_curl;
}

}  // namespace

HRESULT URLDownloadToFileW(LPUNKNOWN, LPCWSTR szURL, LPCWSTR szFileName, DWORD, LPBINDSTATUSCALLBACK lpfnCB) {
  return URLDownloadToFileLimitedW(szURL, szFileName, lpfnCB, 0);
}

HRESULT URLDownloadToFileLimitedW(LPCWSTR szURL, LPCWSTR szFileName, LPBINDSTATUSCALLBACK lpfnCB,
                                  ULONGLONG ullMaxBytes) {
  if (!szURL || !*szURL) return INET_E_INVALID_URL;
  if (!szFileName || !*szFileName) return E_INVALIDARG;
  const CurlLibrary* lib = Curl();

  const std::string url = tv::Utf16ToUtf8(szURL);
  const std::string target = tv::Utf16ToUtf8(szFileName);
  std::string temp = target + ".part-XXXXXX";
  Transfer t;
  t.fd = ::mkstemp(temp.data());
  if (t.fd < 0) {
    SetLastError(tv::Win32ErrorFromErrno(errno));
    return INET_E_CANNOT_WRITE_FILE;
  }
  t.callback = lpfnCB;
  t.url = szURL;
  t.maxBytes = ullMaxBytes;
  t.lastProgressMs = tv::platform::GetClock().NowMs();

  CURL* curl = lib ? lib->easy_init() : nullptr;
  if (!curl) {
    ::close(t.fd);
    ::unlink(temp.c_str());
    return INET_E_NO_SESSION;
  }
  lib->easy_setopt(curl, CURLOPT_URL, url.c_str());
  lib->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  lib->easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  lib->easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  lib->easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
  lib->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, 30000L);
  lib->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  lib->easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  lib->easy_setopt(curl, CURLOPT_USERAGENT, "Tandrel Vrel");
  lib->easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
  lib->easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  lib->easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  lib->easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnTransferInfo);
  lib->easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
  // A body the server announces as larger is refused before any of it arrives.
  if (ullMaxBytes != 0) lib->easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(ullMaxBytes));

  const CURLcode rc = lib->easy_perform(curl);
  long httpStatus = 0;
  lib->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &httpStatus);
  lib->easy_cleanup(curl);

  HRESULT hr = MapCurlError(rc, httpStatus);
  if (rc == CURLE_ABORTED_BY_CALLBACK) hr = t.stalled ? INET_E_CONNECTION_TIMEOUT : E_ABORT;
  if (t.writeFailed) hr = INET_E_CANNOT_WRITE_FILE;
  if (t.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) hr = INET_E_DOWNLOAD_TOO_LARGE;
  if (SUCCEEDED(hr) && ::fsync(t.fd) != 0) {
    hr = INET_E_CANNOT_WRITE_FILE;
    t.writeErrno = errno;
  }
  if (::close(t.fd) != 0 && SUCCEEDED(hr)) {
    hr = INET_E_CANNOT_WRITE_FILE;
    t.writeErrno = errno;
  }
  if (SUCCEEDED(hr) && ::rename(temp.c_str(), target.c_str()) != 0) {
    hr = INET_E_CANNOT_WRITE_FILE;
    t.writeErrno = errno;
  }
  // The caller names the real reason of a file that could not be written.
  if (hr == INET_E_CANNOT_WRITE_FILE) SetLastError(tv::Win32ErrorFromErrno(t.writeErrno));
  if (FAILED(hr)) {
    ::unlink(temp.c_str());
    return hr;
  }
  if (lpfnCB && t.began) {
    lpfnCB->OnProgress(static_cast<ULONG>(t.lastBytes), static_cast<ULONG>(t.lastBytes), BINDSTATUS_ENDDOWNLOADDATA,
                       szURL);
  }
  return S_OK;
}

DWORD FormatMessageW(DWORD, LPCVOID, DWORD dwMessageId, DWORD, LPWSTR lpBuffer, DWORD nSize, void*) {
  const char16_t* text = nullptr;
  switch (static_cast<DWORD>(dwMessageId)) {
    case static_cast<DWORD>(INET_E_INVALID_URL): text = u"The URL is invalid.\r\n"; break;
    case static_cast<DWORD>(INET_E_NO_SESSION): text = u"No Internet session has been established.\r\n"; break;
    case static_cast<DWORD>(INET_E_CANNOT_CONNECT): text = u"Cannot connect to the server.\r\n"; break;
    case static_cast<DWORD>(INET_E_RESOURCE_NOT_FOUND): text = u"The server or proxy was not found.\r\n"; break;
    case static_cast<DWORD>(INET_E_DOWNLOAD_FAILURE): text = u"The download has failed.\r\n"; break;
    case static_cast<DWORD>(INET_E_CONNECTION_TIMEOUT): text = u"The connection timed out.\r\n"; break;
    case static_cast<DWORD>(INET_E_UNKNOWN_PROTOCOL): text = u"The protocol is not supported.\r\n"; break;
    case static_cast<DWORD>(INET_E_SECURITY_PROBLEM): text = u"A secure connection could not be established.\r\n"; break;
    case static_cast<DWORD>(INET_E_CANNOT_WRITE_FILE): text = u"The downloaded file could not be written.\r\n"; break;
    case static_cast<DWORD>(INET_E_DOWNLOAD_TOO_LARGE): text = u"The file size exceeds the limit allowed.\r\n"; break;
    case static_cast<DWORD>(E_ABORT): text = u"Operation aborted\r\n"; break;
    case static_cast<DWORD>(E_FAIL): text = u"Unspecified error\r\n"; break;
    default: break;
  }
  if (!text || !lpBuffer || nSize == 0) return 0;
  DWORD n = 0;
  while (text[n] && n + 1 < nSize) {
    lpBuffer[n] = text[n];
    ++n;
  }
  lpBuffer[n] = 0;
  return n;
}

HANDLE FindFirstUrlCacheEntryW(LPCWSTR, LPINTERNET_CACHE_ENTRY_INFOW, LPDWORD) {
  SetLastError(ERROR_NO_MORE_ITEMS);
  return nullptr;
}

BOOL FindNextUrlCacheEntryW(HANDLE, LPINTERNET_CACHE_ENTRY_INFOW, LPDWORD) {
  SetLastError(ERROR_NO_MORE_ITEMS);
  return FALSE;
}

BOOL DeleteUrlCacheEntryW(LPCWSTR) {
  SetLastError(ERROR_FILE_NOT_FOUND);
  return FALSE;
}

BOOL FindCloseUrlCache(HANDLE) { return TRUE; }
