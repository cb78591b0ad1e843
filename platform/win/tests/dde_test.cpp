// The DDE management calls: a server on a task of its own answers connections and executes on its
// own task; refusals, string handles and the end of a server.
#include <string>
#include <vector>

#include <ddeml.h>

#include "session_fixture.h"

namespace win::test {
namespace {

// Runs a DDE server in a task of its own and plays the client from the test body, so connections
// and executes cross from one task to another. The server's callback records what it receives in
// this struct, and the tests compare that record with what the client's calls returned. A
// connection can succeed only after start_server has registered the name.
struct Server {
  DWORD inst = 0;
  HSZ name = 0;
  bool accept = true;
  std::vector<std::string> executes;
  std::vector<UINT> types;
  HTASK callback_task = 0;
  HTASK task = 0;
  bool quit = false;
};
// The callback's parameters have no room for a pointer to the fixture, so it finds its record
// here. start_server sets this before the task starts, because the callback uses it unchecked.
Server* g_server = nullptr;

HDDEDATA server_callback(UINT type, UINT, HCONV, HSZ, HSZ, HDDEDATA data, DWORD, DWORD) {
  g_server->types.push_back(type);
  g_server->callback_task = GetCurrentTask();
  if (type == XTYP_CONNECT) return g_server->accept ? 1 : 0;
  if (type == XTYP_EXECUTE) {
    char text[64] = {};
    // One byte of the zeroed buffer is held back, so even a copy of the full 63 bytes ends in a
    // zero.
    DdeGetData(data, text, sizeof text - 1, 0);
    g_server->executes.push_back(text);
    return DDE_FACK;
  }
  return 0;
}

HDDEDATA client_callback(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, DWORD, DWORD) { return 0; }

class DdeTest : public SessionTest {
 protected:
  // A server task serving "SVC" with the given flags.
  void start_server(DWORD flags = APPCLASS_STANDARD) {
    g_server = &server;
    server.task = task_start("DDESRV", [this, flags] {
      if (DdeInitialize(&server.inst, server_callback, flags, 0) != DMLERR_NO_ERROR) return 1;
      server.name = DdeCreateStringHandle(server.inst, "SVC", CP_WINANSI);
      DdeNameService(server.inst, server.name, 0, DNS_REGISTER);
      // The loop looks at quit only between messages, so whoever sets it must also post a message
      // to wake GetMessage.
      MSG m;
      while (!server.quit && GetMessage(&m, 0, 0, 0)) DispatchMessage(&m);
      return 0;
    });
    // Lets the new task register its name and reach its message loop before the test reads
    // server.name or connects.
    run_until_idle();
  }
  DWORD client() {
    DWORD inst = 0;
    EXPECT_EQ(DdeInitialize(&inst, client_callback, APPCMD_CLIENTONLY | CBF_FAIL_ALLSVRXACTIONS, 0), DMLERR_NO_ERROR);
    return inst;
  }
  Server server;
};

TEST_F(DdeTest, AnExecuteRunsOnTheServersTaskAndIsAcknowledged) {
  start_server();
  const DWORD c = client();
  const HSZ svc = DdeCreateStringHandle(c, "svc", CP_WINANSI);
  EXPECT_EQ(svc, server.name) << "string handles compare without regard to case";
  const HCONV conv = DdeConnect(c, svc, svc, nullptr);
  ASSERT_NE(conv, 0u);
  char command[] = "[DoIt(1)]";
  DWORD result = 0;
  EXPECT_NE(DdeClientTransaction(command, sizeof command, conv, 0, 0, XTYP_EXECUTE, 1000, &result), 0u);
  EXPECT_EQ(result, static_cast<DWORD>(DDE_FACK));
  EXPECT_EQ(server.executes, std::vector<std::string>{"[DoIt(1)]"});
  EXPECT_EQ(server.callback_task, server.task);
  EXPECT_TRUE(DdeDisconnect(conv));
  EXPECT_FALSE(DdeDisconnect(conv));
  // One disconnect is recorded although two were tried: the second fails on the closed
  // conversation and never reaches the server.
  EXPECT_EQ(server.types, (std::vector<UINT>{XTYP_CONNECT, XTYP_CONNECT_CONFIRM, XTYP_EXECUTE, XTYP_DISCONNECT}));
  char text[8] = {};
  // The length leaves out the terminating zero, and the text comes back as the server spelled it,
  // not as the client's "svc".
  EXPECT_EQ(DdeQueryString(c, svc, text, sizeof text, CP_WINANSI), 3u);
  EXPECT_STREQ(text, "SVC");
  EXPECT_TRUE(DdeUninitialize(c));
}

TEST_F(DdeTest, ConnectionsFailWithoutAServiceOrWhenTheServerRefuses) {
  const DWORD c = client();
  const HSZ svc = DdeCreateStringHandle(c, "SVC", CP_WINANSI);
  EXPECT_EQ(DdeConnect(c, svc, svc, nullptr), 0u);
  EXPECT_EQ(DdeGetLastError(c), static_cast<UINT>(DMLERR_NO_CONV_ESTABLISHED));
  server.accept = false;
  start_server();
  EXPECT_EQ(DdeConnect(c, svc, svc, nullptr), 0u);
  // No restart is needed, because the callback reads accept afresh at each connection.
  server.accept = true;
  EXPECT_NE(DdeConnect(c, svc, svc, nullptr), 0u);
}

TEST_F(DdeTest, AServerThatFailsExecutesAnswersNotProcessed) {
  start_server(CBF_FAIL_EXECUTES);
  const DWORD c = client();
  const HSZ svc = DdeCreateStringHandle(c, "SVC", CP_WINANSI);
  const HCONV conv = DdeConnect(c, svc, svc, nullptr);
  ASSERT_NE(conv, 0u);
  char command[] = "[X]";
  EXPECT_EQ(DdeClientTransaction(command, sizeof command, conv, 0, 0, XTYP_EXECUTE, 1000, nullptr), 0u);
  EXPECT_EQ(DdeGetLastError(c), static_cast<UINT>(DMLERR_NOTPROCESSED));
  // The flag given at initialization turns the execute away before the callback could record it.
  EXPECT_TRUE(server.executes.empty());
}

TEST_F(DdeTest, TheServersEndEndsItsConversationsAndItsName) {
  start_server();
  const DWORD c = client();
  const HSZ svc = DdeCreateStringHandle(c, "SVC", CP_WINANSI);
  const HCONV conv = DdeConnect(c, svc, svc, nullptr);
  ASSERT_NE(conv, 0u);
  server.quit = true;
  // Posted after quit is set, so that the loop sees the flag once this message is dispatched, and
  // the task returns 0.
  PostAppMessage(server.task, WM_NULL, 0, 0);
  EXPECT_EQ(task_wait(server.task), 0);
  char command[] = "[X]";
  // The server task returned without unregistering its name or uninitializing, so the end of the
  // task alone must close the conversation and drop the name.
  EXPECT_EQ(DdeClientTransaction(command, sizeof command, conv, 0, 0, XTYP_EXECUTE, 1000, nullptr), 0u);
  EXPECT_EQ(DdeConnect(c, svc, svc, nullptr), 0u) << "nobody serves the name any more";
}

}  // namespace
}  // namespace win::test
