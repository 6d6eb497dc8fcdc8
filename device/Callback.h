// CCallback: the progress callback of every download (the information files, the installer,
// the firmware file). It gives a download up when more than 60 seconds pass between two
// progress notifications, or between its construction and the first one. It lives on the
// downloading thread's stack and is not reference counted.
//
// The platform's download also gives up after 60 seconds without any received byte, which
// covers a server that stops sending before any notification comes.
#pragma once

#include <cstdint>

#include "platform/desktop/UrlMon.h"
#include "platform/string/CString.h"

class CCallback : public IBindStatusCallback {
 public:
  // Seconds allowed between two progress notifications.
  static constexpr std::uint64_t kTimeoutSeconds = 60;

  // The deadline starts now + 60 seconds (on the program's clock).
  explicit CCallback(void* pOwner);
  virtual ~CCallback();
  CCallback(const CCallback&) = delete;
  CCallback& operator=(const CCallback&) = delete;

  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override { return 0; }
  ULONG Release() override { return 0; }
  HRESULT OnStartBinding(DWORD dwReserved, IBinding* pib) override;
  HRESULT GetPriority(LONG* pnPriority) override;
  HRESULT OnLowResource(DWORD reserved) override;
  // E_ABORT when the deadline has passed (equal times pass); otherwise the deadline moves to
  // now + 60 seconds and the download goes on.
  HRESULT OnProgress(ULONG ulProgress, ULONG ulProgressMax, ULONG ulStatusCode, LPCWSTR szStatusText) override;
  HRESULT OnStopBinding(HRESULT hresult, LPCWSTR szError) override;
  HRESULT GetBindInfo(DWORD* grfBINDF, BINDINFO* pbindinfo) override;
  HRESULT OnDataAvailable(DWORD grfBSCF, DWORD dwSize, FORMATETC* pformatetc, STGMEDIUM* pstgmed) override;
  HRESULT OnObjectAvailable(REFIID riid, IUnknown* punk) override;

  void* m_pOwner = nullptr;     // the object that started the download; kept, not read
  BOOL m_bTimeout = TRUE;       // the time-out check is on
  std::uint64_t m_tDeadline = 0;  // in milliseconds of the program's clock
};

// The text a downloader builds for a failed download: "Download failed.  Error = 0x%08lX\n\n"
// followed by the system's text for the code, or "No message available.".
CString DownloadFailureText(HRESULT hr);
