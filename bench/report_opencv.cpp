// SPDX-License-Identifier: MIT
// The OpenCV route to a neutral-pixel report, for bench/report_vs_tools.sh: each file in turn
// decoded with imread, then either the channel range (mono) or cvtColor's HSV saturation (low
// saturation) counted with inRange and countNonZero. OpenCV keeps its own threads for cvtColor.
// Its saturation is 0 to 255, not Tintwise's whole percents, so its counts differ from the
// report's on the pixels near a threshold.
//   report_opencv --mono RANGE FILE...
//   report_opencv --low-saturation THRESHOLD CHECK_ZERO(0|1) FILE...
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char* argv[])
{
    if (argc < 4)
        return 2;
    const bool mono = std::strcmp(argv[1], "--mono") == 0;
    const int setting = std::atoi(argv[2]);
    const bool checkZero = !mono && std::atoi(argv[3]) != 0;
    const int firstFile = mono ? 3 : 4;
    int failed = 0;
    cv::Mat image, largest, smallest, range, hsv, saturation, chosen;
    std::printf("path,width,height,red,other\n");
    for (int i = firstFile; i < argc; ++i) {
        image = cv::imread(argv[i], cv::IMREAD_COLOR);
        if (image.empty()) {
            std::fprintf(stderr, "report_opencv: %s: cannot be read\n", argv[i]);
            ++failed;
            continue;
        }
        long red = 0, other = 0;
        if (mono) {
            cv::Mat channels[3];
            cv::split(image, channels);
            cv::max(channels[0], channels[1], largest);
            cv::max(largest, channels[2], largest);
            cv::min(channels[0], channels[1], smallest);
            cv::min(smallest, channels[2], smallest);
            cv::subtract(largest, smallest, range);
            cv::inRange(range, 0, 0, chosen);
            red = cv::countNonZero(chosen);
            if (setting > 0) {
                cv::inRange(range, 1, setting, chosen);
                other = cv::countNonZero(chosen);
            }
        } else {
            cv::cvtColor(image, hsv, cv::COLOR_BGR2HSV);
            cv::extractChannel(hsv, saturation, 1);
            // Saturation 0..255: the threshold in percent scaled, rounded down.
            cv::inRange(saturation, 1, setting * 255 / 100, chosen);
            other = cv::countNonZero(chosen);
            if (checkZero) {
                cv::inRange(saturation, 0, 0, chosen);
                red = cv::countNonZero(chosen);
            }
        }
        std::printf("%s,%d,%d,%ld,%ld\n", argv[i], image.cols, image.rows, red, other);
    }
    return failed ? 1 : 0;
}
