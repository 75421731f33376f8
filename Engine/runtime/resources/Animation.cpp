/*
 * Turns a zip archive held in memory into bitmaps and named frame sequences, and picks the frame
 * for a given time. Load reads the file whole and passes the bytes to LoadArchive, which lets
 * minizip read them through callbacks over a MemoryStream. It extracts the numbered images, then
 * the descriptor, parses the sequences and decodes the images, and finally links frames to bitmaps
 * by index. Results build up in local arrays and replace the members once everything has
 * succeeded, so a failed load leaves the earlier content as it was. Frames hold plain pointers to
 * bitmaps that the animation owns, so bitmaps and sequences must be deleted together.
 */
#include "Engine/runtime/resources/Animation.h"

#include "Engine/foundation/FileCharIo.h"
#include "Engine/foundation/Log.h"
#include "Engine/foundation/OsServices.h"
#include "Engine/foundation/StringUtils.h"
#include "Engine/foundation/XmlReader.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Engine/runtime/resources/Image.h"
#include "Engine/runtime/resources/ImageDecoders.h"
#include "Platform/system/WinFiles.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

ZV_IMPLEMENT_CREATABLE_CLASS(Animation, ResourceBase)

namespace {

// ---- The archive, read from memory

struct MemoryStream {
    const uint8_t* data;
    uint64_t size;
    // Stays within 0..size: reads advance it by no more than what is left, and seeks beyond the
    // end are refused. ReadStream subtracts it from size without a check and relies on this.
    uint64_t position;
};

// The stream handle is the opaque pointer itself, so nothing is allocated here and closing has
// nothing to free. Opening for writing is refused because the bytes are const.
voidpf ZCALLBACK OpenStream(voidpf opaque, const void*, int mode)
{
    return (mode & ZLIB_FILEFUNC_MODE_WRITE) ? nullptr : opaque;
}

uLong ZCALLBACK ReadStream(voidpf, voidpf stream, void* buffer, uLong size)
{
    auto* s = static_cast<MemoryStream*>(stream);
    // The minimum is taken in 64 bits before narrowing. With 100 bytes at position 90, a request
    // for 64 returns 10, which minizip sees as a short read.
    uLong count = static_cast<uLong>(std::min<uint64_t>(size, s->size - s->position));
    if (count > 0)
        std::memcpy(buffer, s->data + s->position, count);
    s->position += count;
    return count;
}

uLong ZCALLBACK WriteStream(voidpf, voidpf, const void*, uLong)
{
    return 0;
}

ZPOS64_T ZCALLBACK TellStream(voidpf, voidpf stream)
{
    return static_cast<MemoryStream*>(stream)->position;
}

// The sum base + offset is checked by subtraction so that it can't wrap round. With size 100 and
// position 60, a relative seek of 50 fails because 60 > 100 - 50, while a seek of 0 from the end
// gives 100, which is allowed. A refused seek leaves the position unchanged.
long ZCALLBACK SeekStream(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* s = static_cast<MemoryStream*>(stream);
    uint64_t base = origin == ZLIB_FILEFUNC_SEEK_CUR ? s->position : origin == ZLIB_FILEFUNC_SEEK_END ? s->size : 0;
    if (offset > s->size || base > s->size - offset)
        return -1;
    s->position = base + offset;
    return 0;
}

int ZCALLBACK CloseStream(voidpf, voidpf)
{
    return 0;
}

int ZCALLBACK StreamError(voidpf, voidpf)
{
    return 0;
}

// An entry larger than this is taken for a damaged size field.
constexpr uint64_t MaxEntryBytes = static_cast<uint64_t>(MaxImageBytes);

class ZipArchive {
public:
    // The data is not copied, so the caller must keep it alive and unchanged as long as this
    // object exists.
    ZipArchive(const uint8_t* data, size_t size) : stream_{data, size, 0}
    {
        zlib_filefunc64_def functions{};
        functions.zopen64_file = &OpenStream;
        functions.zread_file = &ReadStream;
        functions.zwrite_file = &WriteStream;
        functions.ztell64_file = &TellStream;
        functions.zseek64_file = &SeekStream;
        functions.zclose_file = &CloseStream;
        functions.zerror_file = &StreamError;
        functions.opaque = &stream_;
        // The name is a placeholder that OpenStream ignores. The result is null when minizip finds
        // no valid archive, and the other methods may be called only after IsOpen has returned
        // true.
        zip_ = unzOpen2_64("archive", &functions);
    }
    ~ZipArchive()
    {
        if (zip_)
            unzClose(zip_);
    }
    // Minizip keeps the address of stream_, so a copy would still read through the original object
    // and would close the same handle twice.
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    bool IsOpen() const { return zip_ != nullptr; }

    int GetEntryCount() const
    {
        unz_global_info64 info{};
        if (unzGetGlobalInfo64(zip_, &info) != UNZ_OK)
            return 0;
        return static_cast<int>(std::min<ZPOS64_T>(info.number_entry, INT32_MAX));
    }

    // Makes the entry of that name, compared ignoring case, the current one.
    bool Locate(const char* name) { return unzLocateFile(zip_, name, 2) == UNZ_OK; }

    // The current entry whole: exactly its uncompressed size, with its checksum right.
    bool ReadCurrent(Array<uint8_t>& out)
    {
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
            info.uncompressed_size > MaxEntryBytes || unzOpenCurrentFile(zip_) != UNZ_OK)
            return false;
        // The size comes from the archive's own fields and is checked against MaxEntryBytes above,
        // before it is narrowed.
        const int size = static_cast<int>(info.uncompressed_size);
        // A damaged size field must not make the buffer large before the data is there.
        out.SetGrowBy(std::clamp(size, 1, 1 << 20));
        bool complete = true;
        for (int have = 0; have < size && complete;) {
            // Data is read in pieces of at most 64 KiB, so the buffer grows with the data that
            // really arrives. An entry of 150000 bytes takes pieces of 65536, 65536 and 18928.
            int want = std::min(size - have, 1 << 16);
            out.SetCount(have + want);
            int got = unzReadCurrentFile(zip_, out.GetData() + have, static_cast<unsigned>(want));
            // Zero means that the data ended before the declared size, and a negative value is a
            // minizip error. Both end the loop as incomplete.
            complete = got > 0;
            have += std::max(got, 0);
            // Trims the buffer back to the bytes received, since a read may return fewer than were
            // asked for.
            out.SetCount(have);
        }
        // The close comes first in the condition so that the entry is closed after a failed read
        // too. It is also the step where minizip reports a wrong checksum, once all the data has
        // been read.
        return unzCloseCurrentFile(zip_) == UNZ_OK && complete;
    }

private:
    MemoryStream stream_;
    unzFile zip_ = nullptr;
};

// Two digits are a minimum, not a limit: 7 gives "07.png" and 100 gives "100.png". The largest int
// needs 15 bytes with the terminator, so the buffer holds any index used here.
String FrameEntryName(int index)
{
    char name[16];
    std::snprintf(name, sizeof name, "%02i.png", index);
    return String(name);
}

// ---- The descriptor

bool IsNamed(const XmlReader& reader, const char16_t* name)
{
    return reader.GetName().CompareNoCase(name) == 0;
}

// Each UTF-16 unit narrowed to its low byte, then trimmed; empty when absent.
String NarrowedName(const XmlReader& reader)
{
    const WString* value = reader.FindAttributeValueNoCase(u"name");
    if (!value)
        return String();
    std::string narrow;
    for (char16_t c : value->Std())
        narrow += static_cast<char>(c & 0xFF);
    // Going through a C string ends the name at the first zero byte, which a unit such as U+0100
    // produces when it is narrowed.
    String name(narrow.c_str());
    name.Trim();
    return name;
}

// A missing attribute leaves the default from AnimationFrame, so a frame without a texture
// attribute uses image 0. The index is not checked here, because the number of images is known
// only to LoadArchive.
AnimationFrame ReadFrame(const XmlReader& reader)
{
    AnimationFrame frame;
    if (const WString* texture = reader.FindAttributeValueNoCase(u"texture"))
        frame.textureIndex = texture->ToInt();
    if (const WString* rectangle = reader.FindAttributeValueNoCase(u"rectangle"))
        ParseIntRect(*rectangle, frame.rectangle);
    if (const WString* offset = reader.FindAttributeValueNoCase(u"offset"))
        ParseVector2(*offset, frame.offset);
    // The default box is the drawn rectangle itself, so offset and rectangle must be parsed first.
    // A 64 by 32 rectangle at offset (-32, -16) gets a box of that size at that point, unless a
    // bounds attribute replaces it.
    frame.bounds = Rect(frame.offset.x, frame.offset.y, static_cast<float>(frame.rectangle.width),
                        static_cast<float>(frame.rectangle.height));
    if (const WString* bounds = reader.FindAttributeValueNoCase(u"bounds"))
        ParseRect(*bounds, frame.bounds);
    return frame;
}

// Numbers separated by single spaces, taken in pairs; an odd last one is ignored.
void ReadTagPoints(const WString& text, AnimationTag& tag)
{
    Array<WString> pieces;
    SplitWString(text, u" ", pieces);
    // Five pieces give two points: k = 2 would need piece 5, which does not exist.
    for (int k = 0; 2 * k + 1 < pieces.GetCount(); ++k)
        tag.values.Add(Vector2(pieces[2 * k].ToFloat(), pieces[2 * k + 1].ToFloat()));
}

// Reads from a Sequence element to its end. Only Frame and Tag elements directly inside count;
// everything else is passed over with its content. Null for a sequence without a name or
// without frames; its content is passed over all the same.
std::unique_ptr<AnimationSequence> ReadSequence(XmlReader& reader)
{
    // Taken before the first Read, since every later test compares depths with that of the
    // Sequence element. A Sequence nested inside ends at a greater depth and so does not end this
    // one.
    const int depth = reader.GetDepth();
    auto sequence = std::make_unique<AnimationSequence>();
    sequence->name = NarrowedName(reader);
    const WString* fps = reader.FindAttributeValueNoCase(u"fps");
    const int rate = fps ? fps->ToInt() : 0;
    // A missing rate or one below 1 becomes 15, which keeps the divisor in GetDuration from being
    // zero.
    sequence->fps = rate >= 1 ? rate : 15;

    AnimationTag* tag = nullptr;  // the Tag being read
    WString tagText;
    while (reader.Read()) {
        XmlNodeType type = reader.GetNodeType();
        if (type == XmlNodeType::EndElement && reader.GetDepth() == depth)
            break;
        if (type == XmlNodeType::Element && reader.GetDepth() == depth + 1) {
            if (IsNamed(reader, u"Frame")) {
                sequence->frames.Add(ReadFrame(reader));
            } else if (IsNamed(reader, u"Tag")) {
                String name = NarrowedName(reader);
                // An unnamed Tag leaves the pointer null, so its text is passed over too.
                if (!name.IsEmpty()) {
                    sequence->tags.SetCount(sequence->tags.GetCount() + 1);
                    // The pointer goes into the array's storage and would dangle if the array
                    // grew, so it is taken after the growth and replaced when the next named tag
                    // is added.
                    tag = &sequence->tags[sequence->tags.GetCount() - 1];
                    tag->name = name;
                    tagText = WString();
                }
            }
        } else if (type == XmlNodeType::Text && tag && reader.GetDepth() == depth + 2) {
            // Text can arrive in several nodes, so it is joined here and parsed at the end of the
            // Tag. Text of elements nested in the Tag lies deeper and is left out.
            tagText += reader.GetValue();
        } else if (type == XmlNodeType::EndElement && tag && reader.GetDepth() == depth + 1) {
            // The end of a Frame has the same depth, but no tag is being read then. If the
            // document breaks off inside a Tag, this step is not reached and its points are not
            // parsed.
            ReadTagPoints(tagText, *tag);
            tag = nullptr;
        }
    }
    if (sequence->name.IsEmpty() || sequence->frames.IsEmpty())
        return nullptr;
    // Gives each tag one value per frame, so a frame index is also valid for its points. With 8
    // frames, 5 points gain 3 more elements and 10 points lose the last 2. This waits until the
    // end because frames may follow the tags in the document.
    for (AnimationTag& t : sequence->tags)
        t.values.SetCount(sequence->frames.GetCount());
    return sequence;
}

// Clearing the array after the deletes leaves no dangling pointers behind, so calling this again
// does nothing.
void DeleteAll(Array<AnimationSequence*>& sequences)
{
    for (AnimationSequence* sequence : sequences)
        delete sequence;
    sequences.Clear();
}

void DeleteAll(Array<Bitmap*>& bitmaps)
{
    for (Bitmap* bitmap : bitmaps)
        delete bitmap;
    bitmaps.Clear();
}

// Every Sequence element that is not inside another one, in document order. An error in the
// document ends the reading; what was read before it stays.
void ReadDescriptor(const Array<uint8_t>& bytes, Array<AnimationSequence*>& sequences)
{
    XmlReader reader(bytes);
    while (reader.Read()) {
        if (reader.GetNodeType() != XmlNodeType::Element || !IsNamed(reader, u"Sequence"))
            continue;
        // ReadSequence has moved the reader to the end of the element, so the loop goes on behind
        // it. Ownership passes to the array, which the caller must empty with DeleteAll.
        if (std::unique_ptr<AnimationSequence> sequence = ReadSequence(reader))
            sequences.Add(sequence.release());
    }
}

// One frame image, or null (logged by the decoder) when it does not decode.
Bitmap* DecodeFrame(const Array<uint8_t>& bytes, const String& label)
{
    Image image;
    if (!LoadPngImageFromMemory(bytes.GetData(), static_cast<size_t>(bytes.GetCount()), label.CStr(), image, true))
        return nullptr;
    // The constructor moves the pixels out of the image, so they are not copied.
    auto* bitmap = new Bitmap(image, false);
    // The pixels come from inside an archive, so the bitmap could not fetch them again by its
    // name. Being marked this way makes TakeImage hand out a copy and keep the original.
    bitmap->SetReloadable(false);
    return bitmap;
}

bool EndsWithNoCase(const String& text, const char* suffix)
{
    // The length is tested first so that Right is not asked for more characters than the text has.
    int length = static_cast<int>(std::strlen(suffix));
    return text.GetLength() >= length && text.Right(length).CompareNoCase(suffix) == 0;
}

bool ReadWholeFile(const String& path, Array<uint8_t>& out)
{
    FILE* file = plat::FOpen(path.CStr(), "rb");
    if (!file)
        return false;
    bool complete = ReadAllBytes(file, out);
    std::fclose(file);
    return complete;
}

}  // namespace

// ---- Sequences

float AnimationSequence::GetDuration() const
{
    // For example, 30 frames at 15 fps last 2 seconds. The fps field is public, so zero is handled
    // here although ReadSequence does not produce it.
    return fps == 0 ? 0.0f : std::fabs(static_cast<float>(frames.GetCount()) / static_cast<float>(fps));
}

const AnimationFrame* AnimationSequence::GetFrameAt(float time, bool loop) const
{
    const int count = frames.GetCount();
    if (count == 0)
        return nullptr;
    // In floating point throughout, so that no clock value overflows the index.
    double index = std::floor(static_cast<float>(fps) * time);
    // NaN comes from a NaN clock, or from an infinite one with zero fps. It shows the first frame.
    if (std::isnan(index))
        index = 0;
    if (loop) {
        // The remainder keeps the sign of the index, so negative ones are shifted up. With 8
        // frames at 15 fps, a time of -0.1 gives -1.5, floored to -2, and then frame 6. The
        // remainder of infinity would be NaN, hence the separate case.
        index = std::isinf(index) ? 0 : std::fmod(index, count);
        if (index < 0)
            index += count;
    } else {
        // With 8 frames at 15 fps, a time of 1.0 gives index 15, which is held at 7.
        index = std::clamp(index, 0.0, static_cast<double>(count - 1));
    }
    return &frames[std::clamp(static_cast<int>(index), 0, count - 1)];
}

// ---- The animation

Animation::~Animation()
{
    // A virtual call in a destructor runs this class's version, so an Unload override in a derived
    // class would not be reached from here.
    Unload();
}

void Animation::Load(const String& basePath)
{
    String path = basePath + GetName();
    if (!EndsWithNoCase(path, ".apk"))
        path += ".apk";
    if (!FileExists(path)) {
        Log("WARNING: Animation file not exists: '%s'.\n", path.CStr());
        return;
    }
    Array<uint8_t> archive;
    if (!ReadWholeFile(path, archive)) {
        Log("WARNING: Can not open animation file: '%s'.\n", path.CStr());
        return;
    }
    // The archive is read in place, so the local buffer has to last for this call. Nothing refers
    // to it afterwards, because the entries were extracted into arrays of their own.
    LoadArchive(archive.GetData(), static_cast<size_t>(archive.GetCount()), path);
}

void Animation::LoadArchive(const uint8_t* data, size_t size, const String& path)
{
    ZipArchive zip(data, size);
    if (!zip.IsOpen()) {
        Log("WARNING: Can not open animation file: '%s'.\n", path.CStr());
        return;
    }
    // Every entry but the descriptor may be a frame; the numbers run on until one is missing.
    Array<Array<uint8_t>> images;
    const int entries = zip.GetEntryCount();
    // One entry is set aside for the descriptor, so an archive of 4 entries yields at most 3
    // frames. A gap ends the run: with 00, 01 and 03 present, 03 is not read. An empty archive
    // gives a limit of -1 and no pass at all.
    for (int i = 0; i < entries - 1 && zip.Locate(FrameEntryName(i).CStr()); ++i) {
        images.SetCount(i + 1);
        if (!zip.ReadCurrent(images[i])) {
            Log("WARNING: Can not read contents of animation file: '%s'.\n", path.CStr());
            return;
        }
    }
    if (images.IsEmpty()) {
        Log("WARNING: No textures found in animation file: '%s'.\n", path.CStr());
        return;
    }
    Array<uint8_t> descriptor;
    if (!zip.Locate("Descriptor.xml")) {
        Log("WARNING: Descriptor not found in animation file: '%s'.\n", path.CStr());
        return;
    }
    if (!zip.ReadCurrent(descriptor)) {
        Log("WARNING: Can not read contents of animation file: '%s'.\n", path.CStr());
        return;
    }

    // From here on the arrays hold owning raw pointers, so each way out must either delete their
    // contents or move them to the members.
    Array<AnimationSequence*> read;
    ReadDescriptor(descriptor, read);
    Array<Bitmap*> decoded;
    for (int i = 0; i < images.GetCount(); ++i) {
        Bitmap* bitmap = DecodeFrame(images[i], path + "/" + FrameEntryName(i));
        // Stopping early leaves fewer bitmaps than images, and the count comparison below detects
        // that.
        if (!bitmap)
            break;
        decoded.Add(bitmap);
    }
    // One frame that does not decode, or one that names no image, drops everything.
    bool complete = decoded.GetCount() == images.GetCount() && !read.IsEmpty();
    for (AnimationSequence* sequence : read) {
        for (AnimationFrame& frame : sequence->frames) {
            // Once false, the flag stays false, so no later frame indexes the bitmaps. With 3
            // images, indexes 0 to 2 pass and 3 fails the whole load.
            complete = complete && frame.textureIndex >= 0 && frame.textureIndex < decoded.GetCount();
            frame.texture = complete ? decoded[frame.textureIndex] : nullptr;
        }
    }
    if (!complete) {
        DeleteAll(read);
        DeleteAll(decoded);
        return;
    }
    // The old objects must be deleted before the moves overwrite their pointers. Sequences and
    // bitmaps obtained from an earlier load are invalid from here on.
    DeleteAll(textures);
    DeleteAll(sequences);
    textures = std::move(decoded);
    sequences = std::move(read);
}

AnimationSequence* Animation::FindSequence(const String& name, bool ignoreCase) const
{
    // Of several sequences with the same name, those after the first can't be found this way. The
    // result still belongs to the animation and dies with Unload.
    for (AnimationSequence* sequence : sequences) {
        if (ignoreCase ? sequence->name.CompareNoCase(name) == 0 : sequence->name.Equals(name))
            return sequence;
    }
    return nullptr;
}

void Animation::Unload()
{
    // This runs first so that a listener is told while the bitmaps and sequences still exist.
    ResourceBase::Unload();
    DeleteAll(textures);
    DeleteAll(sequences);
}
