#pragma once
// The time-history graph: age against one result quantity of one analysis method, for the
// nodes, elements or bars the user picks in the pickers. The window reads the whole history
// of its method into a result set of its own when it loads (HistoryMode says which), and
// draws from that set only; its menus open the pickers, set the axes, the line style and
// the colours, copy the graph, write its numbers to a text file and draw the surface
// method's crack depth. There is one graph window: the main window's graph items load it.
#include <QMainWindow>
#include <functional>
#include <string>

#include "histories/history_data.h"

class QAction;
class QMenu;

namespace histories {
class HistoryCanvas;
}

class frmTimeHistory : public QMainWindow {
  Q_OBJECT
 public:
  explicit frmTimeHistory(QWidget* owner = nullptr);
  ~frmTimeHistory() override;

  // Loading for the current HistoryMode and BasePath: a fresh result set, no series, the
  // axes automatic, the items of the mode, the first line style. The reader's failure is
  // raised to the caller (who discards the window), except the temperature reader's, which
  // is shown in the error-number box: the window then shows what was read.
  void Form_Load();
  // Loads the window again in place for another mode or project: the pickers of the old
  // mode close, the graph goes. A failure is raised as Form_Load raises it.
  void Reload();

  void Form_Resize();
  void Form_MouseDown(Qt::MouseButton button);

  // The labels of the mode and the axes from the data (unless typed), then the graph.
  void TimeHistoryIni();
  // The graph with the axes as they stand.
  void DrawPlot();

  void mnuPlotNode_Click();
  void mnuPlotElement_Click();
  void mnuAutoAxis_Click();
  void mnuXaxis_Click();
  void mnuYaxis_Click();
  void mnuLine_Click(int index);
  void mnuReverse_Click();
  void mnuMonochrome_Click();
  void mnuClipBoard_Click();
  void mnuFileWrite_Click();
  void mnuPrint_Click();
  void mnuEnd_Click();
  void mnuSurfaceDepth_Click();

  const histories::HistoryData& data() const { return data_; }
  // The series the pickers fill before they ask for the graph.
  histories::HistorySeries& series() { return series_; }
  const histories::HistoryAxes& axes() const { return axes_; }
  histories::LineStyle lineStyle() const;
  const std::string& loadedMode() const { return data_.LoadedMode; }
  const std::string& loadedBasePath() const { return data_.BasePath; }
  // The last graph drawn (empty before the first).
  const histories::HistoryPlot& lastPlot() const { return lastPlot_; }

  histories::HistoryCanvas* canvas() const { return canvas_; }
  QMenu* popupMenu() const { return mnuPopup_; }
  // A menu or pop-up item by its control name (the line styles are "mnuLine_0" .. "mnuLine_2").
  QAction* item(const QString& name) const;

 signals:
  // A graph has been painted on the surface.
  void plotDrawn();

 protected:
  // Form_Unload: the pickers close with the window.
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  QAction* Connect(QAction* action, void (frmTimeHistory::*handler)());
  void ClosePickers();
  void ClearGraph();
  static void Guarded(const std::function<void()>& handler);

  histories::HistoryCanvas* canvas_ = nullptr;
  QMenu* mnuPopup_ = nullptr;
  QAction* mnuLine_[3] = {nullptr, nullptr, nullptr};
  histories::HistoryData data_;
  histories::HistorySeries series_;
  histories::HistoryAxes axes_;
  histories::HistoryPlot lastPlot_;
};
