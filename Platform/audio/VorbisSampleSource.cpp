#include "Platform/audio/VorbisSampleSource.h"

#include "Platform/system/WinFiles.h"

#include <cstdio>

#include <vorbis/vorbisfile.h>

namespace plat {

struct VorbisSampleSource::File {
    OggVorbis_File vf{};
    ~File() { ov_clear(&vf); }
};

Ref<VorbisSampleSource> VorbisSampleSource::Open(const char* path)
{
    if (!path || !*path)
        return nullptr;
    // Through the system layer, so that separators and letter case resolve as for every data file.
    FILE* handle = FOpen(path, "rb");
    if (!handle)
        return nullptr;
    auto file = std::make_unique<File>();
    // On success the decoder owns the FILE and closes it in ov_clear; on failure it is still ours.
    if (ov_open_callbacks(handle, &file->vf, nullptr, 0, OV_CALLBACKS_DEFAULT) != 0) {
        std::fclose(handle);
        return nullptr;
    }
    const vorbis_info* info = ov_info(&file->vf, -1);
    if (!info || info->channels < 1 || info->channels > 2 || info->rate <= 0)
        return nullptr;
    AudioFormat format;
    format.channelCount = info->channels;
    format.sampleRate = static_cast<int>(info->rate);
    return Ref<VorbisSampleSource>(new VorbisSampleSource(std::move(file), format));
}

VorbisSampleSource::VorbisSampleSource(std::unique_ptr<File> file, const AudioFormat& format)
    : file_(std::move(file)), format_(format)
{
}

VorbisSampleSource::~VorbisSampleSource() = default;

int VorbisSampleSource::Read(int frameCount, int16_t* out)
{
    const int frameBytes = format_.channelCount * 2;
    char* dest = reinterpret_cast<char*>(out);
    int done = 0;
    while (done < frameCount && !ended_) {
        int link = 0;
        long got = ov_read(&file_->vf, dest + done * frameBytes, (frameCount - done) * frameBytes,
                           0 /* little-endian */, 2, 1 /* signed */, &link);
        if (got == OV_HOLE)
            continue; // a damaged page is skipped; decoding goes on after it
        if (got < 0) {
            failed_ = true;
            ended_ = true;
            break;
        }
        if (got == 0) {
            ended_ = true;
            break;
        }
        const vorbis_info* info = ov_info(&file_->vf, link);
        if (!info || info->channels != format_.channelCount || info->rate != format_.sampleRate) {
            // A chained file whose next part has another format: its end is ours.
            ended_ = true;
            break;
        }
        done += static_cast<int>(got / frameBytes);
    }
    return done;
}

bool VorbisSampleSource::Reset()
{
    if (ov_pcm_seek(&file_->vf, 0) != 0)
        return false;
    ended_ = false;
    return true;
}

} // namespace plat
