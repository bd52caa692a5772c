#pragma once
// The input listing of the CP method (".cpi"): the whole data set as the reader has loaded
// it into the engine's state, in one readable text file for the engineer to check.

namespace cp {

inline constexpr const char* kCPInputListingExt = ".cpi";
inline constexpr const char* kListingWriteErrorTitle = "ファイル書込エラー";

// The moment written in the listing's head line.
struct ListingTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
};
ListingTime CurrentListingTime();

// Writes BasePath & ".cpi" from the engine's state (the file is put in place only when
// complete; an earlier listing is replaced). Before each of its eleven sections it puts the
// section's message in the progress window's first label and lets pending events run; it
// neither shows nor hides the window. A file that cannot be written is reported in the
// error box of its error number titled "ファイル書込エラー", and the earlier listing stays.
// A value the state cannot give (an array the reader did not size) is left out.
void WriteCPInputListing();
void WriteCPInputListing(const ListingTime& when);

}  // namespace cp
