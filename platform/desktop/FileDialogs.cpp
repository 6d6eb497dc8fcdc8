#include "platform/desktop/FileDialogs.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>
#include <QFont>
#include <QMessageBox>
#include <QPalette>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>
#include <QThread>

#include <filesystem>
#include <memory>
#include <mutex>

#include "platform/internal/win32/user/WindowRecord.h"
#include "platform/internal/win32/user/WindowWidget.h"
#include "platform/string/CString.h"
#include "platform/win32/user/WinUser.h"

namespace tv::desktop {
namespace {

std::mutex g_hookMutex;
FileDialogHook g_hook;
thread_local DWORD t_lastError = 0;

std::u16string Slashes(std::u16string s) {
  for (auto& c : s)
    if (c == u'\\') c = u'/';
  return s;
}

std::u16string Terminated(LPCWSTR text, size_t max = SIZE_MAX) {
  if (!text) return {};
  size_t n = 0;
  while (n < max && text[n]) ++n;
  return std::u16string(text, n);
}

QString Q(const std::u16string& s) { return QString::fromStdU16String(s); }

// The program's colours: background 0x1D191A, text 0xE4E4E4.
void ApplyDarkLook(QWidget* w) {
  QPalette p;
  const QColor bg(0x1D, 0x19, 0x1A), base(0x26, 0x22, 0x23), text(0xE4, 0xE4, 0xE4), accent(0x3C, 0x6E, 0xB4);
  p.setColor(QPalette::Window, bg);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::AlternateBase, bg);
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::Button, QColor(0x33, 0x2E, 0x30));
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::Highlight, accent);
  p.setColor(QPalette::HighlightedText, Qt::white);
  p.setColor(QPalette::ToolTipBase, bg);
  p.setColor(QPalette::ToolTipText, text);
  p.setColor(QPalette::PlaceholderText, QColor(0x8A, 0x86, 0x87));
  p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x70, 0x6C, 0x6D));
  p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x70, 0x6C, 0x6D));
  if (QStyle* fusion = QStyleFactory::create("Fusion")) {
    fusion->setParent(w);
    w->setStyle(fusion);
  }
  w->setPalette(p);
  QFont font("Noto Sans");
  font.setPixelSize(13);
  w->setFont(font);
}

QString QtFilter(const std::pair<std::u16string, std::u16string>& f) {
  QString patterns = Q(f.second);
  patterns.replace(';', ' ');
  if (patterns.trimmed() == "*.*") patterns = "*";
  return Q(f.first) + " (" + patterns + ")";
}

// The window the dialog stands in front of: the owner when it is shown, else the program's
// active window when that is shown. A hidden window (the launcher, once the main window has
// taken its place) would put the question where nobody sees it.
QWidget* OwnerWidget(HWND owner) {
  if (tv::win::WindowRecord* rec = tv::win::FindWindowRecord(owner)) {
    QWidget* w = rec->TopLevel()->widget;
    if (w && w->isVisible()) return w;
  }
  QWidget* active = QApplication::activeWindow();
  return active && active->isVisible() ? active : nullptr;
}

// Keeps a dialog in front of its owner whenever the owner is shown or raised, as a window
// manager does with a window transient for another (without one nothing else would).
class KeepInFrontOfOwner : public QObject {
 public:
  KeepInFrontOfOwner(QWidget* owner, QWidget* dialog) : QObject(dialog), m_owner(owner), m_dialog(dialog) {
    owner->installEventFilter(this);
  }
  ~KeepInFrontOfOwner() override {
    if (m_owner) m_owner->removeEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == m_owner && (e->type() == QEvent::ZOrderChange || e->type() == QEvent::Show) && m_dialog &&
        m_dialog->isVisible())
      m_dialog->raise();
    return false;
  }

 private:
  QPointer<QWidget> m_owner;
  QPointer<QWidget> m_dialog;
};

constexpr int kFileDialogWidth = 900, kFileDialogHeight = 560, kNameColumnWidth = 380;

// The dialog for one request, ready to run.
std::unique_ptr<QFileDialog> MakeDialog(const FileDialogRequest& req) {
  QWidget* owner = OwnerWidget(req.owner);
  auto made = std::make_unique<QFileDialog>(owner, Q(req.title), Q(req.initialFolder));
  if (owner) new KeepInFrontOfOwner(owner, made.get());
  QFileDialog& dlg = *made;
  dlg.setOption(QFileDialog::DontUseNativeDialog, true);  // drawn by Qt, so it takes the dark look
  dlg.setOption(QFileDialog::DontConfirmOverwrite, true);  // asked after the default extension is added
  ApplyDarkLook(&dlg);
  // Room for the file list's columns (name, size, type, date) without cutting them short.
  dlg.resize(kFileDialogWidth, kFileDialogHeight);
  if (auto* pList = dlg.findChild<QTreeView*>(); pList && pList->header()) {
    pList->header()->resizeSection(0, kNameColumnWidth);
    pList->header()->setStretchLastSection(true);
  }
  QStringList filters;
  for (const auto& f : req.filters) filters << QtFilter(f);
  switch (req.kind) {
    case FileDialogRequest::Kind::Open:
      dlg.setAcceptMode(QFileDialog::AcceptOpen);
      dlg.setFileMode(QFileDialog::ExistingFile);
      break;
    case FileDialogRequest::Kind::Save:
      dlg.setAcceptMode(QFileDialog::AcceptSave);
      dlg.setFileMode(QFileDialog::AnyFile);
      if (!req.fileName.empty()) dlg.selectFile(Q(req.fileName));
      break;
    default:
      dlg.setFileMode(QFileDialog::Directory);
      dlg.setOption(QFileDialog::ShowDirsOnly, true);
      break;
  }
  if (!filters.isEmpty()) {
    dlg.setNameFilters(filters);
    if (req.filterIndex >= 0 && req.filterIndex < filters.size()) dlg.selectNameFilter(filters[req.filterIndex]);
  }
  return made;
}

// Shows the question to the user (or the hook). GUI thread.
FileDialogAnswer Ask(const FileDialogRequest& req) {
  FileDialogHook hook;
  {
    std::lock_guard lock(g_hookMutex);
    hook = g_hook;
  }
  if (hook) return hook(req);
  FileDialogAnswer answer;
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app || QThread::currentThread() != app->thread()) return answer;
  if (req.kind == FileDialogRequest::Kind::ConfirmOverwrite) {
    QMessageBox box(QMessageBox::Warning, Q(req.title),
                    Q(req.fileName) + " already exists.\nDo you want to replace it?", QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::No);
    ApplyDarkLook(&box);
    tv::platform::NestedLoopScope nested;
    answer.accepted = box.exec() == QMessageBox::Yes;
    return answer;
  }
  std::unique_ptr<QFileDialog> made = MakeDialog(req);
  QFileDialog& dlg = *made;
  const QStringList filters = dlg.nameFilters();
  tv::platform::NestedLoopScope nested;
  // An owner destroyed meanwhile takes the dialog with it.
  QPointer<QFileDialog> alive(&dlg);
  const int result = dlg.exec();
  if (!alive) {
    (void)made.release();
    return answer;
  }
  if (result != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return answer;
  answer.accepted = true;
  answer.path = dlg.selectedFiles().first().toStdU16String();
  answer.filterIndex = req.filters.empty() ? -1 : static_cast<int>(filters.indexOf(dlg.selectedNameFilter()));
  return answer;
}

bool Exists(const std::u16string& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::path(Utf16ToUtf8(path)), ec);
}

bool IsFolder(const std::u16string& path) {
  std::error_code ec;
  return std::filesystem::is_directory(std::filesystem::path(Utf16ToUtf8(path)), ec);
}

BOOL RunFileDialog(LPOPENFILENAMEW ofn, bool save) {
  t_lastError = 0;
  if (!ofn || ofn->lStructSize < offsetof(OPENFILENAMEW, pvReserved)) {
    t_lastError = CDERR_STRUCTSIZE;
    return FALSE;
  }
  if (!ofn->lpstrFile || ofn->nMaxFile == 0) {
    t_lastError = FNERR_INVALIDFILENAME;
    return FALSE;
  }
  FileDialogRequest req;
  req.kind = save ? FileDialogRequest::Kind::Save : FileDialogRequest::Kind::Open;
  req.owner = ofn->hwndOwner;
  req.title = ofn->lpstrTitle ? Terminated(ofn->lpstrTitle) : (save ? u"Save As" : u"Open");
  req.filters = ParseFileFilter(ofn->lpstrFilter);
  req.filterIndex = ofn->nFilterIndex > 0 ? static_cast<int>(ofn->nFilterIndex) - 1 : 0;
  req.defaultExtension = Terminated(ofn->lpstrDefExt);
  // A proposed name with a folder in it names the initial folder too.
  std::u16string proposed = Slashes(Terminated(ofn->lpstrFile, ofn->nMaxFile));
  req.initialFolder = Slashes(Terminated(ofn->lpstrInitialDir));
  if (const size_t slash = proposed.rfind(u'/'); slash != std::u16string::npos) {
    req.initialFolder = proposed.substr(0, slash == 0 ? 1 : slash);
    proposed.erase(0, slash + 1);
  }
  while (req.initialFolder.size() > 1 && req.initialFolder.back() == u'/') req.initialFolder.pop_back();
  req.fileName = proposed;

  FileDialogAnswer answer = Ask(req);
  if (!answer.accepted || answer.path.empty()) return FALSE;  // cancelled: the buffer is untouched
  std::u16string path = Slashes(answer.path);
  if (answer.filterIndex >= 0) ofn->nFilterIndex = static_cast<DWORD>(answer.filterIndex + 1);

  const size_t slash = path.rfind(u'/');
  const size_t nameStart = slash == std::u16string::npos ? 0 : slash + 1;
  if (save && !req.defaultExtension.empty() && path.find(u'.', nameStart) == std::u16string::npos)
    path += u"." + req.defaultExtension;
  if (nameStart == path.size()) {
    t_lastError = FNERR_INVALIDFILENAME;
    return FALSE;
  }
  const std::u16string folder = nameStart == 0 ? u"." : path.substr(0, nameStart == 1 ? 1 : nameStart - 1);
  if (!save && (ofn->Flags & OFN_FILEMUSTEXIST) && !Exists(path)) return FALSE;
  if ((ofn->Flags & OFN_PATHMUSTEXIST) && !IsFolder(folder)) return FALSE;
  if (save && (ofn->Flags & OFN_OVERWRITEPROMPT) && Exists(path)) {
    FileDialogRequest confirm;
    confirm.kind = FileDialogRequest::Kind::ConfirmOverwrite;
    confirm.title = req.title;
    confirm.fileName = path;
    if (!Ask(confirm).accepted) return FALSE;
  }

  if (path.size() + 1 > ofn->nMaxFile) {
    // As on Windows: the size needed goes into the first character of the buffer.
    if (ofn->nMaxFile >= 1) ofn->lpstrFile[0] = static_cast<WCHAR>(std::min<size_t>(path.size() + 1, 0xFFFF));
    t_lastError = FNERR_BUFFERTOOSMALL;
    return FALSE;
  }
  std::copy(path.begin(), path.end(), ofn->lpstrFile);
  ofn->lpstrFile[path.size()] = 0;
  ofn->nFileOffset = static_cast<WORD>(nameStart);
  const size_t dot = path.rfind(u'.');
  ofn->nFileExtension = static_cast<WORD>(dot != std::u16string::npos && dot >= nameStart ? dot + 1 : 0);
  if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
    const std::u16string title = path.substr(nameStart, ofn->nMaxFileTitle - 1);
    std::copy(title.begin(), title.end(), ofn->lpstrFileTitle);
    ofn->lpstrFileTitle[title.size()] = 0;
  }
  return TRUE;
}

}  // namespace

std::vector<std::pair<std::u16string, std::u16string>> ParseFileFilter(LPCWSTR filter) {
  std::vector<std::pair<std::u16string, std::u16string>> out;
  if (!filter) return out;
  const WCHAR* p = filter;
  while (*p) {
    std::u16string description(p);
    p += description.size() + 1;
    if (!*p) break;  // a description without its pattern ends the list
    std::u16string pattern(p);
    p += pattern.size() + 1;
    out.emplace_back(std::move(description), std::move(pattern));
  }
  return out;
}

void SetFileDialogHook(FileDialogHook hook) {
  std::lock_guard lock(g_hookMutex);
  g_hook = std::move(hook);
}

FileDialogAnswer AskFileDialog(const FileDialogRequest& req) { return Ask(req); }

QImage RenderFileDialog(const FileDialogRequest& req) {
  std::unique_ptr<QFileDialog> dlg = MakeDialog(req);
  return dlg->grab().toImage();
}

}  // namespace tv::desktop

BOOL GetOpenFileNameW(LPOPENFILENAMEW lpofn) { return tv::desktop::RunFileDialog(lpofn, false); }
BOOL GetSaveFileNameW(LPOPENFILENAMEW lpofn) { return tv::desktop::RunFileDialog(lpofn, true); }
DWORD CommDlgExtendedError() { return tv::desktop::t_lastError; }
