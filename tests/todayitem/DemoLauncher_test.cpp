// The demo launcher that the run command installs, as the Today screen shows
// it: written by qopMakeDemo over the meter sets of qopMakeMeters, then
// loaded by the real plug-in.
#include "ViewFixture.h"

#include "LauncherFile.h"
#include "TempFolder.h"
#include "ToolRun.h"

#include <algorithm>
#include <string>

namespace {

// The demo launcher and its meter sets, written by the tools once for all
// the tests, which only read them.
struct WrittenDemo {
    TempFolder folder;
    std::wstring pld = folder.File(L"demo.pld");
    ToolRun meters = RunTool(L"qopMakeMeters.exe", L"\"" + folder.path() + L"\"");
    ToolRun demo = RunTool(L"qopMakeDemo.exe", L"\"" + folder.path() + L"\" \"" + pld + L"\"");
};

class DemoLauncherTest : public ViewTest {
  protected:
    static void SetUpTestSuite() { written_ = new WrittenDemo; }
    static void TearDownTestSuite() {
        delete written_;
        written_ = nullptr;
    }

    // The demo launcher as its tool writes it, read back; null when a tool failed.
    // The Today item is as wide as the screen.
    Params* MakeDemo() {
        ResizeHost(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN) / 2);
        EXPECT_EQ(written_->meters.exitCode, 0) << written_->meters.output;
        EXPECT_EQ(written_->demo.exitCode, 0) << written_->demo.output;
        if (written_->meters.exitCode != 0 || written_->demo.exitCode != 0) return nullptr;
        return ReadLauncherFile(written_->pld.c_str());
    }

    static WrittenDemo* written_;
};

WrittenDemo* DemoLauncherTest::written_ = nullptr;

TEST_F(DemoLauncherTest, EveryItemSitsInsideTheFramedPage) {
    Params* p = MakeDemo();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->tabFlags & TAB_FLAG_FRAMED) << "the demo frames its page";
    ASSERT_NE(Start(p), nullptr);
    const Launcher* l = launcher();
    const int32_t f = l->params->tabFrameWidth;
    ASSERT_GT(f, 0);
    for (int32_t t = 0; t < l->params->tabCount; t++) {
        const Tab* tab = l->params->tabs[t];
        for (int32_t i = 0; i < tab->itemCount; i++) {
            SCOPED_TRACE(testing::Message() << "tab " << t << ", item " << i);
            const RECT cell = ItemCell(l, tab->items[i]);
            // Clear of the frame's f columns on either side.
            EXPECT_GE(cell.left, l->gridRect.left + f);
            EXPECT_LE(cell.right, l->gridRect.right + 1 - f);
            EXPECT_GT(cell.top, ContentTop(l));
        }
    }
}

TEST_F(DemoLauncherTest, NothingCoversTheLeftSideOfThePagesFrame) {
    Params* p = MakeDemo();
    ASSERT_NE(p, nullptr);
    ASSERT_NE(Start(p), nullptr);
    const Launcher* l = launcher();
    const int32_t r = l->params->tabCornerRadius;
    // Every page of the Today screen, meters drawn: the frame's left column
    // keeps one colour from below the strip down to the lower corner.
    for (int32_t t = 0; t < l->params->tabCount; t++) {
        SCOPED_TRACE(testing::Message() << "tab " << t);
        if (t > 0) {
            Tap(l->tabEdges[t - l->firstTab] + 4, l->gridRect.top + 4);
            ASSERT_EQ(l->activeTab, t);
        }
        const std::vector<uint32_t> picture = Capture();
        const int32_t x = l->gridRect.left;
        const int32_t lowest = l->gridRect.bottom - r - 1;
        const uint32_t frame = Pixel(picture, x, lowest);
        EXPECT_NE(frame, Pixel(picture, x + 4, lowest)) << "the frame stands out from the page";
        int covered = 0;
        for (int32_t y = ContentTop(l); y <= lowest; y++) {
            if (Pixel(picture, x, y) != frame && covered++ < 3) ADD_FAILURE() << "row " << y;
        }
        EXPECT_EQ(covered, 0);
    }
}

} // namespace
