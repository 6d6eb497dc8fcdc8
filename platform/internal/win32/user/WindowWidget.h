// The QWidget behind a window. A top-level window's widget shows the tree's backing store and
// turns Qt's mouse, keyboard and window-manager events into the window messages of the
// window under the cursor, the captured window or the focus window. A child window's widget
// only mirrors its geometry and visibility (the top-level widget does all input and
// painting, so that hit testing, capture and paint order follow the window rules exactly).
#pragma once

#include <QWidget>

namespace tv::win {

class WindowRecord;

class WindowWidget : public QWidget {
 public:
  WindowWidget(WindowRecord* record, QWidget* parent);
  ~WindowWidget() override;

  WindowRecord* Record() const { return m_record; }
  void Detach() { m_record = nullptr; }
  // Qt geometry changes made by the window layer itself are not reported back as moves.
  bool applyingGeometry = false;

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;
  bool focusNextPrevChild(bool next) override;

 private:
  void PrefaultStore();

  WindowRecord* m_record;
  const uchar* m_prefaultedStore = nullptr;  // the store image whose pages are in place
};

}  // namespace tv::win
