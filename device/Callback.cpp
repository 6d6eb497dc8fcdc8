#include "device/Callback.h"

#include "platform/string/CString.h"
#include "platform/win32/kernel/Clock.h"
#include "ui/Texts.h"

namespace {

std::uint64_t NowMs() { return tv::platform::GetClock().NowMs(); }

}  // namespace

CCallback::CCallback(void* pOwner) : m_pOwner(pOwner), m_tDeadline(NowMs() + kTimeoutSeconds * 1000) {}

CCallback::~CCallback() = default;

HRESULT CCallback::QueryInterface(REFIID, void**) { return E_NOTIMPL; }
HRESULT CCallback::OnStartBinding(DWORD, IBinding*) { return E_NOTIMPL; }
HRESULT CCallback::GetPriority(LONG*) { return E_NOTIMPL; }
HRESULT CCallback::OnLowResource(DWORD) { return E_NOTIMPL; }

HRESULT CCallback::OnProgress(ULONG, ULONG, ULONG, LPCWSTR) {
  const std::uint64_t now = NowMs();
  if (m_bTimeout && now > m_tDeadline) return E_ABORT;
  m_tDeadline = now + kTimeoutSeconds * 1000;
  return S_OK;
}

HRESULT CCallback::OnStopBinding(HRESULT, LPCWSTR) { return E_NOTIMPL; }
HRESULT CCallback::GetBindInfo(DWORD*, BINDINFO*) { return E_NOTIMPL; }
HRESULT CCallback::OnDataAvailable(DWORD, DWORD, FORMATETC*, STGMEDIUM*) { return E_NOTIMPL; }
HRESULT CCallback::OnObjectAvailable(REFIID, IUnknown*) { return E_NOTIMPL; }

CString DownloadFailureText(HRESULT hr) {
  WCHAR szMessage[512] = {};
  CString strText;
  if (FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, static_cast<DWORD>(hr), 0,
                     szMessage, 512, nullptr) > 0) {
    strText.Format(LoadText(IDS_DOWNLOAD_FAILED), static_cast<unsigned long>(hr), szMessage);
  } else {
    strText.Format(LoadText(IDS_DOWNLOAD_FAILED_NO_MESSAGE), static_cast<unsigned long>(hr));
  }
  return strText;
}
