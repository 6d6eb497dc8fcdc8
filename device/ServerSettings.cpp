#include "device/ServerSettings.h"

#include "platform/mfc/AppProfile.h"

CString NormaliseServerUrl(const CString& strValue, const CString& strDefault) {
  CString strUrl = strValue;
  strUrl.Trim();
  CString strLower = strUrl;
  strLower.MakeLower();
  const bool bHttp = strLower.Find(u"http://") == 0 && strLower.GetLength() > 7;
  const bool bHttps = strLower.Find(u"https://") == 0 && strLower.GetLength() > 8;
  // A space or control character cannot be part of a host or path the program appends to.
  bool bPlain = true;
  for (int i = 0; i < strUrl.GetLength(); ++i) {
    if (strUrl[i] <= u' ') bPlain = false;
  }
  if ((!bHttp && !bHttps) || !bPlain) return strDefault;
  if (strUrl[strUrl.GetLength() - 1] != u'/') strUrl += u"/";
  return strUrl;
}

CString GetDownloadServerUrl() {
  return NormaliseServerUrl(AppProfileGetString(kServerSection, kDownloadServerEntry, kDefaultDownloadServer),
                            kDefaultDownloadServer);
}

CString GetWebHostUrl() {
  return NormaliseServerUrl(AppProfileGetString(kServerSection, kWebHostEntry, kDefaultWebHost), kDefaultWebHost);
}

BOOL HasDownloadServer() {
  return NormaliseServerUrl(AppProfileGetString(kServerSection, kDownloadServerEntry), CString()).IsEmpty() ? FALSE
                                                                                                            : TRUE;
}
