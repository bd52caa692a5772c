#pragma once
// Every text that the result files' protocol tells the user: the boxes of a folder's
// recovery, the refusals of a run or a save, and the lines they are made of. The texts are
// the program's own words; the code that composes a box takes them only from here.
namespace resultfiles {

// ---------------------------------------------------------------- the writer and the set

// A write refused beside another user's file whose name differs from the target's only in
// case; the twin and its owner follow.
inline constexpr const char* kForeignTwinText =
    "名前が大文字と小文字だけ違う、ほかのユーザーのファイルがあるため、書き換えられません。"
    "このファイルを移すか削除できるのは、その所有者か管理者だけです。";

// The advice of a commit refused because another file (a folder, a FIFO, a file someone put
// there) stands in the place of one of its files, named before it.
inline constexpr const char* kInTheWayText =
    "このファイルの名前には、書き換えられないもの（フォルダなど）があります。"
    "ほかへ移すか削除してから、やり直してください。";

// ---------------------------------------------------------------- the project's lock

// The description of the failure that refuses a second run.
inline constexpr const char* kRunInProgressText =
    "このデータの解析は、ほかで実行中です。終わってから実行してください。";
// The same while a set of the project's files is being settled.
inline constexpr const char* kSetBeingSettledText =
    "このデータの結果ファイルの書き込みを、ほかで仕上げているところです。終わってから実行してください。";
// The line that names the lock file of another user, so that a lock left by a process that
// hangs can be told from a run; the path and the owner follow.
inline constexpr const char* kForeignLockLine = "ロックファイル：";
// The description of the failure that refuses a run whose project folder is not there (a
// wrong path, a disk not mounted); the folder follows.
inline constexpr const char* kProjectFolderMissingText = "データのフォルダが見つかりません。";
// The line after the folder's, that says what the user can do.
inline constexpr const char* kProjectFolderMissingAdvice =
    "フォルダを元に戻すか、「ファイル」→「開く」でデータを選び直してください。";
// The description of the failure that refuses a run in a folder that cannot be written (a
// disk mounted read-only, a locked stick); the folder follows.
inline constexpr const char* kFolderNotWritableText =
    "このフォルダには書き込めないため、解析を実行できません。"
    "ディスクやフォルダが読み取り専用になっていないか確かめてください。";
// Added where a set of the project's files was left unsettled there: it cannot be settled
// either until the folder can be written.
inline constexpr const char* kUnsettledOnReadOnlyText =
    "前回の書き込みが途中のままのファイルがあります。書き込めるようになってから使うと、前回の書き込みを仕上げます。";
// The same where the journal of that set cannot be read: it is never carried out.
inline constexpr const char* kUnsettledUnreadableOnReadOnlyText =
    "前回の書き込みが途中のままのファイルがあります。その記録（ジャーナル）を読み取れないため、"
    "結果ファイルは新しい内容と前の内容が混ざっているかもしれません。";
// The same where a set's journal is gone: its keep files are handed over only once the folder
// can be written.
inline constexpr const char* kUnsettledJournalLostOnReadOnlyText =
    "前回の書き込みが途中のままのファイルがあります。その記録（ジャーナル）が見つからないため、"
    "結果ファイルは新しい内容と前の内容が混ざっているかもしれません。";
// The description of the failure that refuses a run whose lock cannot be taken.
inline constexpr const char* kLockUnusableText =
    "解析中であることを示すロックファイルを使えないため、解析を実行できません。"
    "次の名前にあるもの（フォルダやリンクなど）を移すか削除してください。"
    "ロックを使えないディスクでは、ほかのフォルダで実行してください。";

// ---------------------------------------------------------------- a folder's recovery

// What became of a commit cut short, told at the next use; the folder and the files follow.
inline constexpr const char* kCutShortText = "前回、ファイルの書き込みが途中で止まっていました。";
inline constexpr const char* kCompletedText = "書き込みを完了しました。次のファイルはすべて新しい内容です。";
inline constexpr const char* kCompletedPartlyText =
    "書き込みを完了しました。ただし、一部のファイルはその後に変えられたか、なくなっています。"
    "次のファイルは新しい内容です。";
inline constexpr const char* kUndoneText = "書き込みを取り消しました。次のファイルはすべて前の内容のままです。";
inline constexpr const char* kUndonePartlyText =
    "書き込みを取り消しました。ただし、一部のファイルは前の内容に戻せませんでした。"
    "次のファイルは前の内容のままです。";
inline constexpr const char* kNotPutBackText =
    "次のファイルを前の内容に戻せませんでした。前の内容は「←」の右のファイルに残っています。"
    "次にこのフォルダを使うときに、もう一度戻します。";
inline constexpr const char* kNotSettledText =
    "書き込みを仕上げられませんでした。次のファイルは、まだ新しい内容と前の内容が混ざっているかもしれません。";
inline constexpr const char* kSettledNextTimeText = "次にこのフォルダを使うときに、もう一度仕上げます。";
// Lines that head the lists of files after the first.
inline constexpr const char* kEarlierStillInKeepsLine = "前の内容は「←」の右のファイルに残っています。";
inline constexpr const char* kChangedSinceLine = "次のファイルは、その後に変えられていたため、そのままにしてあります。";
inline constexpr const char* kGoneSinceLine = "次のファイルは見つかりませんでした。";
inline constexpr const char* kEarlierLostLine =
    "次のファイルは、前の内容がどこにも見つからないため、今のままにしてあります。";
// The lines that name a folder, a journal and a file's owner.
inline constexpr const char* kFolderLine = "フォルダ：";
inline constexpr const char* kJournalLine = "ジャーナル：";
inline constexpr const char* kOwnerOpen = "（所有者：";
inline constexpr const char* kOwnerClose = "）";
// "<file> ← <keep file>": which file of the folder holds a file's earlier contents.
inline constexpr const char* kKeepArrow = " ← ";

// The description of the failure that refuses a run over a set not yet settled; what to do
// follows (kMoveOthersAwayText, or kTryAgainText).
inline constexpr const char* kUnsettledSetText =
    "前回の書き込みが途中のままのファイルがあるため、次のファイルを書き換えられません。";
inline constexpr const char* kMoveOthersAwayText =
    "次のファイルは前回の書き込みのものではないため、そのままにしてあります。"
    "ほかへ移すか削除すると、次にこのフォルダを使うときに前回の書き込みを仕上げます。";
inline constexpr const char* kTryAgainText =
    "ディスクの状態を確かめてから、やり直してください。その前に、前回の書き込みをもう一度仕上げます。";
// The same over another user's set; the journal and its owner follow.
inline constexpr const char* kForeignJournalText =
    "ほかのユーザーの書き込みが途中のままのファイルがあるため、次のファイルを書き換えられません。"
    "次のジャーナルを仕上げるか削除できるのは、その所有者か管理者だけです。";
// The same over a journal that cannot be read or understood; the journal and its owner follow.
inline constexpr const char* kJournalNotUnderstoodText =
    "書き込みの記録（ジャーナル）を読み取れないため、このフォルダのファイルを書き換えられません。"
    "記録とそれが必要とするファイルは、そのまま残してあります。";
// The same, told when the project is opened: nothing is refused yet.
inline constexpr const char* kJournalNotUnderstoodOnOpenText =
    "書き込みの記録（ジャーナル）を読み取れないため、前回の書き込みを仕上げられません。"
    "結果ファイルは、新しい内容と前の内容が混ざっているかもしれません。"
    "記録とそれが必要とするファイルは、そのまま残してあります。";
// Which keep files hold which earlier file, before the lines "<file> ← <keep file>".
inline constexpr const char* kEarlierContentsInKeepsText =
    "次のファイルの前の内容は、「←」の右のファイルに残っています。";
// What to do with a journal that cannot be carried out and the keep files it names: every
// file named goes, and what is left is the program's to clean up, without another box.
inline constexpr const char* kRemoveDamagedJournalText =
    "「←」の右のファイルは、前の内容が必要ならほかのフォルダへ移し（コピーではなく移動）、"
    "要らなければ削除してから、このジャーナルを削除してください。"
    "残りのファイルは、次にこのフォルダを使うときに片付けます。削除できるのは、その所有者か管理者だけです。";
inline constexpr const char* kRemoveDamagedJournalNoKeepsText =
    "前の内容だけを持つファイルは見つかりませんでした。このジャーナルを削除してください。"
    "残りのファイルは、次にこのフォルダを使うときに片付けます。削除できるのは、その所有者か管理者だけです。";
// A commit whose journal is gone; the folder follows. Where new files were not all in place,
// the set's files follow too.
inline constexpr const char* kJournalLostText = "前回の書き込みの記録（ジャーナル）が見つかりません。";
inline constexpr const char* kJournalLostMixedText =
    "前回、ファイルの書き込みが途中で止まったまま、その記録（ジャーナル）が見つかりません。"
    "次のファイルは、新しい内容と前の内容が混ざっているかもしれません。"
    "もう一度実行すると、すべて新しい内容になります。";
// Earlier contents handed to the user; the lines "<file> ← <new name>" follow.
inline constexpr const char* kHandedOverText =
    "次のファイルの前の内容を、「←」の右の名前のファイルとして残しました。"
    "これらはもうこのプログラムでは使わないため、このお知らせは今回だけです。"
    "必要なものを取り出したら、削除してかまいません。";
// The same in a folder that cannot be written: the keep files stay as they are until a use can
// write there; the lines "<file> ← <keep file>" follow.
inline constexpr const char* kHandedOverOnceWritableText =
    "次のファイルの前の内容は、「←」の右のファイルに残っています。"
    "このフォルダに書き込めるようになってから使うと、それぞれのファイルの横に「.earlier」を付けた名前で残します。";
// A journal of an earlier version that cannot tell which files are new; the journal follows.
inline constexpr const char* kUndecidedJournalText =
    "この記録は前の版のプログラムのもので、フォルダがコピーされたなどのため、"
    "どのファイルが新しい内容か確かめられません。";
// A set of the project's left unsettled, told when it is opened; the folder and the files follow.
inline constexpr const char* kUnsettledOnOpenText =
    "前回の書き込みが途中のままです。次のファイルは、新しい内容と前の内容が混ざっているかもしれません。";
inline constexpr const char* kSettledOnceWritableText =
    "このフォルダには書き込めません。書き込めるようになってから使うと、前回の書き込みを仕上げます。";
inline constexpr const char* kForeignUnsettledOnOpenText =
    "ほかのユーザーの書き込みです。仕上げるか削除できるのは、その所有者か管理者だけです。";

}  // namespace resultfiles
