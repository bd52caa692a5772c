#pragma once
// The CP-method run of a project (BasePath): reads the region mesh and the CP data set,
// writes the input listing, computes the concrete and bar stresses and the crack index of
// every node at every step, asks about crack candidates, and writes the histories
// (".pst .pci .pss .pwd"), the report (".CPM") and the crack state (".-pa").
//
// Questions, input boxes and progress go through platform::UI().
#include <deque>
#include <string>
#include <vector>

#include "cp/cp_listing.h"
#include "platform/ui.h"

namespace cp {

inline constexpr const char* kCPStressHistoryExt = ".pst";
inline constexpr const char* kCPCrackIndexHistoryExt = ".pci";
inline constexpr const char* kCPSteelStressHistoryExt = ".pss";
inline constexpr const char* kCPCrackWidthHistoryExt = ".pwd";
inline constexpr const char* kCPResultReportExt = ".CPM";
inline constexpr const char* kCrackIndexThresholdExt = ".ci";
inline constexpr const char* kCrackQuestionTitle = "ひび割れ解析";
inline constexpr const char* kDataSetErrorTitle = "エラー";

enum class CPRunOutcome {
  Finished,  // the last step was computed, or the run stopped without a crack to analyse
  Stopped,   // ended early on the user's answer, or on a failure (already reported)
  NotRun,    // the data set could not be read (reported; no file written) or a run is under way
};

// The run itself. Reports every failure itself and never raises.
CPRunOutcome RunCPMAnalysis();
// The same with a fixed moment in the report's head and the listing (tests).
CPRunOutcome RunCPMAnalysis(const ListingTime& when);

// True while a run is under way (a second one is not started).
bool CPRunActive();

// The cracked layout of the current step's report block.
void WriteStepReport();
// The record of a crack in the report.
void WriteCrackRecord(int crackStep, int crackNode, int crackLift);

// "    YYYY年M月D日 H時M分"
std::string ReportDateText(const ListingTime& when);

// Headless run for tools, tests and the benchmark: installs a user that answers from the
// queues and records what was asked, runs the project `basePath` and restores the
// interface. A question with no answer left is answered No; an input box takes the next
// typed answer, or its proposed answer when none is left. An input box asked again at once
// has refused the answer given: the user then gives up (cancels the box and says why in
// `failure`) when no typed answer is left or the same answer has been refused twice, so
// that a box that keeps refusing cannot hold the run for ever; a box asked after that
// fails the run (32755).
struct CPRunScript {
  std::deque<platform::MsgResult> messageAnswers;
  std::deque<std::string> inputAnswers;
  std::vector<std::string> messages;  // out: the text of every box shown, in order
  std::vector<std::string> prompts;   // out: the prompt of every input box
  std::string failure;                // out: why the user gave up on an input box; empty if not
};
// Appends the answers of one command-line argument of the headless runner: "=" and a text
// is a typed answer for the next input box ("=" alone leaves it empty, which cancels it);
// otherwise every letter y or n (either case) answers the next question Yes or No. Returns
// false, appending nothing, for an empty argument or another letter.
bool AddCPRunAnswers(const std::string& argument, CPRunScript& script);
CPRunOutcome RunCPMAnalysisHeadless(const std::string& basePath, CPRunScript& script);
CPRunOutcome RunCPMAnalysisHeadless(const std::string& basePath, CPRunScript& script, const ListingTime& when);

// For the benchmark: the lift sections and the uncracked steps of the data set already
// loaded, with or without the report and the histories, asking nothing.
void RunUncrackedStepsForTiming(bool writeFiles);

}  // namespace cp
