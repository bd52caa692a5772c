#pragma once
// A column of two elements, one per lift, with every file the thermal chain leaves up to
// the ambient list: lift 1 placed on 2004/05/10, lift 2 on 05/11, analysis end 05/12;
// steps at 0, 6, 24, 25 and 48 hours (lift 2 starts at step 2).
//   5---6      element 2 (lift 2)
//   3---4      element 1 (lift 1)
//   1---2      nodes 1 and 2 fixed at 15 degrees
#include <string>

#include "resultfiles/text_writer.h"
#include "support/test_support.h"

namespace testsupport {

struct ColumnProject {
  std::string lift2 = " 2 , 2004 , 5 , 11 , 47 , 1.1 \r\n";
  bool withAmbient = true;

  // Writes p.* into the folder; returns the base path.
  std::string WriteTo(const TempDir& dir) const {
    auto put = [&](const char* ext, const std::string& text) {
      resultfiles::WriteTextFile(dir.file(std::string("p") + ext), text);
    };
    put(".wme",
        "    6    2\r\n"
        "    1      0.00      0.00\r\n"
        "    2   1000.00      0.00\r\n"
        "    3      0.00    500.00\r\n"
        "    4   1000.00    500.00\r\n"
        "    5      0.00   1000.00\r\n"
        "    6   1000.00   1000.00\r\n"
        "    1         1         2         4         3\r\n"
        "    2         3         4         6         5\r\n");
    put(".mat",
        "要素番号,熱伝導率,密度,比熱,数字の１\r\n 1 , 2.7 , 2400 , 1.15 , 1 \r\n 2 , 2.6 , 2350 , 1.05 , 1 \r\n");
    put(".lf1", "要素番号,リフト番号\r\n 1 , 1 \r\n 2 , 2 \r\n");
    put(".lf2", "リフト番号,年,月,日,Ｋ(Ｑ∞),α\r\n 1 , 2004 , 5 , 10 , 45.3 , 1.2 \r\n" + lift2);
    put(".ini",
        "節点番号,初期温度,温度固定\r\n 1 , 15 , 1 \r\n 2 , 15 , 1 \r\n 3 , 20.5 , 0 \r\n 4 , 20.5 , 0 \r\n"
        " 5 , 22.25 , 0 \r\n 6 , 22.25 , 0 \r\n");
    put(".wk6", " 1 \r\n 1 \r\n");
    put(".wk7",
        " 1 \r\n"
        "     1     4     3     3  9999        14.0000         8.5000         0.0000\r\n"
        " 2 \r\n"
        "     2     6     5     2  9999        14.0000         8.0000         0.0000\r\n"
        "     2     5     3  9999  9999         6.5000         0.0000         0.0000\r\n");
    put(".wk4", " 2 \r\n2004/05/10\r\n2004/05/11\r\n2004/05/12\r\n 1 \r\n 2 \r\n");
    put(".wk5",
        "    2\r\n    4\r\n    0    0    0\r\n    2    0    0\r\n 0.00\r\n 6.00\r\n24.00\r\n25.00\r\n48.00\r\n");
    if (withAmbient)
      put(".wk8",
          " 4 \r\n"
          " 0                18.50\r\n"
          " 1                17.25\r\n"
          " 2                19.00\r\n"
          " 3                20.75\r\n"
          " 4                -1.50\r\n");
    return dir.file("p");
  }
};

}  // namespace testsupport
