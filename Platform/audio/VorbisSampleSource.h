#pragma once
// An Ogg Vorbis file decoded as it is read.

#include "Platform/audio/SampleSource.h"

#include <memory>

namespace plat {

class VorbisSampleSource final : public SampleSource {
public:
    // Null unless the file opens as Ogg Vorbis with one or two channels.
    static Ref<VorbisSampleSource> Open(const char* path);
    ~VorbisSampleSource() override;

    AudioFormat GetFormat() const override { return format_; }
    int Read(int frameCount, int16_t* out) override;
    bool Reset() override;
    bool HasFailed() const override { return failed_; }

private:
    struct File;
    VorbisSampleSource(std::unique_ptr<File> file, const AudioFormat& format);

    std::unique_ptr<File> file_;
    AudioFormat format_;
    bool ended_ = false;
    bool failed_ = false;
};

} // namespace plat
