#include "cdwriter/RecorderList.h"

#include "cdwriter/ImageRecorder.h"

namespace cdwriter {

std::vector<std::unique_ptr<Recorder>> listRecorders()
{
    std::vector<std::unique_ptr<Recorder>> recorders;
    const QString folder = imageRecorderFolder();
    if (!folder.isEmpty())
        recorders.push_back(std::make_unique<ImageRecorder>(folder));
    return recorders;
}

} // namespace cdwriter
