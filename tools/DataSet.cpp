/*
 * Generates the whole data folder in one pass. It gathers resource names from the catalogue of
 * each language and from the lists of further art, has the media writers work through one task
 * pool, then writes cursors, texts, definitions and maps directly. The settings come after the
 * counts they carry, and the report page goes to a second output tree beside the data folder.
 */
#include "tools/DataSet.h"

#include "tools/AnimationWriter.h"
#include "tools/AudioWriter.h"
#include "tools/Catalog.h"
#include "tools/CharacterArt.h"
#include "tools/CursorWriter.h"
#include "tools/DefinitionFiles.h"
#include "tools/FontWriter.h"
#include "tools/GlobalMapData.h"
#include "tools/GridArt.h"
#include "tools/GroundArt.h"
#include "tools/ImageWriter.h"
#include "tools/LevelEndArt.h"
#include "tools/LevelMaps.h"
#include "tools/OutputTree.h"
#include "tools/ReportPage.h"
#include "tools/SettingsFiles.h"
#include "tools/TaskPool.h"
#include "tools/TextTable.h"
#include "tools/VideoWriter.h"

namespace {

// Both languages the texts carry get their localized pictures.
const char* const kLanguages[] = {"english", "russian"};

// Appends to names without clearing it or dropping duplicates. Font layers are skipped because the
// font writer draws them. Searching backwards from position 0 makes the test for "Local/" a pure
// prefix test.
void Collect(const std::vector<CatalogEntry>& catalog, ResourceKind kind, std::vector<std::string>& names,
             bool localOnly)
{
    for (const CatalogEntry& e : catalog)
        if (e.kind == kind && !e.fontLayer && (!localOnly || e.name.rfind("Local/", 0) == 0))
            names.push_back(e.name);
}

} // namespace

DataSetReport GenerateDataSet(const std::filesystem::path& root)
{
    OutputTree out(root);

    std::vector<std::string> images, animations, sounds, music;
    std::vector<CatalogEntry> catalog;
    for (const char* language : kLanguages) {
        const std::vector<CatalogEntry> c = BuildCatalog(language);
        // True for the first language, which supplies every kind of resource. A later language
        // adds just its "Local/" images, since its other names would repeat those already listed.
        const bool first = catalog.empty();
        Collect(c, ResourceKind::Image, images, !first);
        if (first) {
            Collect(c, ResourceKind::Animation, animations, false);
            Collect(c, ResourceKind::Sound, sounds, false);
            Collect(c, ResourceKind::Music, music, false);
            catalog = c;
        }
    }

    // These names join the lists but not the catalogue, so they get written without changing the
    // loading counts.
    for (const std::string& name : DefinitionImageNames())
        images.push_back(name);
    for (const std::string& name : RoadSheetNames())
        images.push_back(name);
    for (const std::string& name : GroundImageNames())
        images.push_back(name);
    for (const std::string& name : CaptionLetterImageNames())
        images.push_back(name);
    for (const std::string& name : CharacterImageNames())
        images.push_back(name);
    for (const std::string& name : DefinitionAnimationNames())
        animations.push_back(name);

    // The dearest tasks first, so that no core waits for a late long one.
    TaskPool pool;
    WriteMusic(out, music, pool);
    WriteVideos(out, pool);
    WriteAnimations(out, animations, pool);
    WriteFonts(out, pool);
    WriteImages(out, images, pool);
    WriteSampleImages(out, pool);
    WriteSampleAnimation(out, pool);
    WriteSounds(out, sounds, pool);
    // Called once, after all the writers that take the pool have had their turn in the order
    // above.
    pool.Run();
    WriteCursors(out);
    WriteLocalizedTexts(out);
    WriteDefinitionFiles(out);
    WriteLevelMaps(out);
    WriteGlobalMapFiles(out);
    WriteCaptionLetterFiles(out);

    // The product settings name the language of the counted catalogue.
    ProductCounts counts;
    // Counts are cumulative by stage, so the total below includes these. They come from the first
    // language's catalogue alone; the second language's pictures must not inflate the loading
    // progress.
    counts.commonResources = CountCreatedResources(catalog, LoadStage::MainMenu);
    counts.totalResources = CountCreatedResources(catalog, LoadStage::InGame);
    WriteSettingsFiles(out, counts);

    // The statistics report's page stands beside the data folder, not in it.
    OutputTree gameFolder(FolderBesideData(root));
    WriteReportPage(gameFolder);

    // The file and byte totals are read from the data folder's tree, not from the one that wrote
    // the report page.
    return {out.Written(), out.BytesWritten(), counts.commonResources, counts.totalResources};
}
