// The engine's public records and the result-code table.
#include <gtest/gtest.h>

#include <map>

#include "hftp/DataChunk.h"
#include "hftp/IObserver.h"
#include "hftp/IService.h"
#include "hftp/ProxyInfo.h"
#include "hftp/detail/Service.h"

namespace {

// Checks plain values without a server or a transfer: the defaults of the public records and
// interfaces, what a DataChunk hands back, the numbers of the states, and the state that each
// libcurl result code turns into. The tests share no state, so their order does not matter.
TEST(ModelTest, DefaultProxyRecordSwitchesNoProxyOn) {
    const hftp::ProxyInfo proxy;
    EXPECT_EQ(proxy.type, 0);
    EXPECT_EQ(proxy.number, 0);
    EXPECT_TRUE(proxy.name.empty());
    EXPECT_TRUE(proxy.address.empty());
    EXPECT_TRUE(proxy.credentials.empty());
    EXPECT_TRUE(proxy.text1.empty());
    EXPECT_TRUE(proxy.text2.empty());
}

TEST(ModelTest, DataChunkReadsBackWhatItWasGivenAndCopiesTheHeaderLine) {
    const char block[] = "abc";
    std::optional<std::string> line = std::string("Content-Length: 3\r\n");
    const std::optional<int> code = 22;
    hftp::DataChunk chunk(block, 3, hftp::ConnectionFailed, 1234, line, code, 404);
    // Changed after the chunk was built, so the old text read back below proves that the chunk
    // holds its own copy of the line.
    line->assign("changed");
    const hftp::IDataAccessor& data = chunk;
    const hftp::IDownloadStatus& status = chunk;
    // This compares addresses, not text: the chunk only points at the block, so the block has to
    // outlive it.
    EXPECT_EQ(data.GetData(), block);
    EXPECT_EQ(data.GetSize(), 3u);
    EXPECT_EQ(data.GetTotalSize(), 1234);
    EXPECT_EQ(status.GetState(), hftp::ConnectionFailed);
    EXPECT_EQ(status.GetHttpStatus(), 404);
    EXPECT_EQ(status.GetLastHeader(), std::string("Content-Length: 3\r\n"));
    EXPECT_EQ(status.GetErrorCode(), 22);

    // Absent values stay absent and do not turn into an empty line or code 0.
    hftp::DataChunk empty(nullptr, 0, hftp::Aborted, 0, std::nullopt, std::nullopt, 0);
    EXPECT_FALSE(empty.GetLastHeader());
    EXPECT_FALSE(empty.GetErrorCode());
}

TEST(ModelTest, ObserverAndServiceDefaults) {
    // Overrides OnData alone, so the rest of the interface must come with defaults.
    struct Minimal : hftp::IObserver {
        bool OnData(hftp::IDataAccessor*, hftp::IDownloadStatus*) override { return true; }
    } observer;
    hftp::DataChunk chunk(nullptr, 0, hftp::Receiving, 0, std::nullopt, std::nullopt, 200);
    EXPECT_TRUE(observer.OnHeader(&chunk));
    EXPECT_EQ(observer.GetMaxReceiveSpeed(), 0xFFFFFFFFu);
    EXPECT_EQ(observer.GetReservedLimit(), 0xFFFFFFFFu);
    struct Plain : hftp::IService {
    } service;
    // The default Wait has nothing to wait for and must simply return.
    service.Wait();
}

TEST(ModelTest, StatesHaveTheirNumbers) {
    // The states are compared as plain integers, so inserting or reordering an enumerator fails
    // here.
    EXPECT_EQ(hftp::Receiving, 0);
    EXPECT_EQ(hftp::SizeKnown, 1);
    EXPECT_EQ(hftp::Completed, 2);
    EXPECT_EQ(hftp::Aborted, 3);
    EXPECT_EQ(hftp::Stopped, 4);
    EXPECT_EQ(hftp::ConnectionFailed, 5);
    EXPECT_EQ(hftp::ProxyNotResolved, 6);
    EXPECT_EQ(hftp::AccessDenied, 7);
    EXPECT_EQ(hftp::BadUrlOrHost, 8);
    EXPECT_EQ(hftp::TransferFailed, 9);
    EXPECT_EQ(hftp::Failed, 10);
    EXPECT_EQ(hftp::NotFound, 11);
    EXPECT_EQ(sizeof(hftp::DownloadState), 4u);
}

TEST(ModelTest, ResultCodesMapToTheirStates) {
    // Each code from 0 to 83 is listed under its state, for example 22 under ConnectionFailed and
    // 23 under Stopped.
    const std::map<hftp::DownloadState, std::vector<int>> groups = {
        {hftp::Completed, {0}},
        {hftp::Aborted, {42}},
        {hftp::Stopped, {23}},
        {hftp::ConnectionFailed, {7, 15, 16, 19, 22, 26, 28, 30, 45}},
        {hftp::ProxyNotResolved, {5}},
        {hftp::AccessDenied, {9, 10, 11, 12, 13, 46, 58, 59, 60, 67}},
        {hftp::BadUrlOrHost, {1, 3, 4, 6, 24, 34, 62}},
        {hftp::TransferFailed, {18, 20, 29, 31, 32, 33, 36, 37, 47, 55, 56, 65}},
        {hftp::Failed, {2,  8,  14, 17, 21, 25, 27, 35, 38, 39, 40, 41, 43, 44, 48, 49,
                        50, 51, 52, 53, 54, 57, 61, 63, 64, 66, 75, 76}},
        {hftp::Receiving, {68, 69, 70, 71, 72, 73, 74, 77, 78, 79, 80, 81, 82, 83}},
    };
    // The table is turned round to code and state. emplace reports false for a code that is
    // already present, so one listed under two states fails.
    std::map<int, hftp::DownloadState> expected;
    for (const auto& group : groups)
        for (int code : group.second)
            EXPECT_TRUE(expected.emplace(code, group.first).second) << code;
    // Codes that later library versions added end as failed.
    for (int code = 84; code <= 120; ++code)
        expected.emplace(code, hftp::Failed);
    for (int code = 0; code <= 120; ++code) {
        // Without this check a code missing from the table would be inserted by expected[code] as
        // value 0, which is Receiving, and a gap could pass unnoticed.
        ASSERT_TRUE(expected.count(code)) << code;
        EXPECT_EQ(hftp::detail::Service::MapCurlCode(static_cast<CURLcode>(code)), expected[code])
            << code;
    }
}

}  // namespace
