// Host operations of the stand-in host that the add-ons rely on.
#include <gtest/gtest.h>

#include "host/tecutil.h"
#include "minihost/host_state.h"
#include "tests/support/model_builder.h"

using namespace minihost;

namespace {

// Exercises the host functions that add-ons call: value references, connectivity, sets, deleting
// zones, file dialogs, locks and data set strings. Nearly all of them work on one global host
// state, so the tests that use it reset it first, and those that need zones declare the variables
// before appending any. The host functions count zones, variables, points and nodes from 1, while
// the node lists given to the test builder and the host's own vectors count from 0. Objects
// obtained from the host go back through its release functions, which take the address of the
// pointer.
TEST(ValueRefs, OneBasedAccessRoundsToTheFieldType) {
  ResetHost();
  DeclareVariables(Host().data, {"X", "N"});
  AppendZone(Host().data, "z", ZoneType_FELineSeg, 3, 2, {0, 1, 1, 2});
  // The second variable is switched to an integer type before a reference is taken, so that
  // writing 2.6 has to round to 3 while the other variable keeps 0.1 exactly.
  Host().data.zones[0].vars[1].data->type = FieldDataType_Int32;
  FieldData_pa x = TecUtilDataValueGetWritableNativeRef(1, 1);
  FieldData_pa n = TecUtilDataValueGetWritableNativeRef(1, 2);
  TecUtilDataValueSetByRef(x, 3, 0.1);
  TecUtilDataValueSetByRef(n, 1, 2.6);
  TecUtilDataValueSetByRef(x, 4, 9.0);  // outside: ignored
  EXPECT_EQ(TecUtilDataValueGetByRef(x, 3), 0.1);
  EXPECT_EQ(TecUtilDataValueGetByRef(n, 1), 3.0);
  // The zone has three points, so 0 and 4 lie just outside on either side. Reading there gives 0
  // and does not fail.
  EXPECT_EQ(TecUtilDataValueGetByRef(x, 0), 0.0);
  EXPECT_EQ(TecUtilDataValueGetByRef(x, 4), 0.0);
  // There is one zone with two variables, so zone 2 and variable 3 do not exist and the reference
  // is null.
  EXPECT_EQ(TecUtilDataValueGetReadableNativeRef(2, 1), nullptr);
  EXPECT_EQ(TecUtilDataValueGetReadableNativeRef(1, 3), nullptr);
}

TEST(ValueRefs, SharedVariableIsOneStorage) {
  ResetHost();
  DeclareVariables(Host().data, {"X"});
  AppendZone(Host().data, "a", ZoneType_FELineSeg, 2, 2, {0, 1});
  AppendZone(Host().data, "b", ZoneType_FELineSeg, 2, 2, {0, 1});
  // Type and location are given per zone, hence two entries for two zones.
  const int32_t types[2] = {FieldDataType_Double, FieldDataType_Double};
  const int32_t locs[2] = {ValueLocation_Nodal, ValueLocation_Nodal};
  ArgList_pa args = TecUtilArgListAlloc();
  TecUtilArgListAppendString(args, "Name", "Shared");
  TecUtilArgListAppendArray(args, "VarDataType", types);
  TecUtilArgListAppendArray(args, "ValueLocation", locs);
  TecUtilArgListAppendInt(args, "ShareVarWithAllZones", 1);
  ASSERT_TRUE(TecUtilDataSetAddVarX(args));
  TecUtilArgListDealloc(&args);
  EXPECT_EQ(args, nullptr);
  // The new variable is number 2, after X. It is written through zone 1 and read through zone 2,
  // which only gives 4 if both zones use the same storage.
  TecUtilDataValueSetByRef(TecUtilDataValueGetWritableNativeRef(1, 2), 2, 4.0);
  EXPECT_EQ(TecUtilDataValueGetByRef(TecUtilDataValueGetReadableNativeRef(2, 2), 2), 4.0);
}

TEST(Connectivity, NodeMapAndNodeToElementMap) {
  ResetHost();
  DeclareVariables(Host().data, StandardModelVariables());
  // Two bricks in a row that share a face, so some nodes belong to both elements and others to
  // one.
  BrickGrid g = MakeBrickGrid(2, 1, 1, 0, 0, 0, 1);
  AppendZone(Host().data, "Step 1", ZoneType_FEBrick, g.numNodes, 8, g.conn);
  NodeMap_pa map = TecUtilDataNodeGetReadableRef(1);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(reinterpret_cast<minihost::Connectivity*>(map)->nodesPerElem, 8);
  EXPECT_EQ(TecUtilDataNodeGetByRef(map, 2, 1), 2);  // second brick starts at grid node 1 (0-based)
  // There are only two elements. The 0 returned for a third cannot be mistaken for a node, as
  // nodes count from 1.
  EXPECT_EQ(TecUtilDataNodeGetByRef(map, 3, 1), 0);
  NodeToElemMap_pa n2e = TecUtilDataNodeToElemMapGetReadableRef(1);
  // Node 2 (1-based) is shared by both bricks, node 1 only by the first.
  EXPECT_EQ(TecUtilDataNodeToElemMapGetNumElems(n2e, 2), 2);
  EXPECT_EQ(TecUtilDataNodeToElemMapGetElem(n2e, 2, 1), 1);
  EXPECT_EQ(TecUtilDataNodeToElemMapGetElem(n2e, 2, 2), 2);
  EXPECT_EQ(TecUtilDataNodeToElemMapGetNumElems(n2e, 1), 1);
  // A degenerate element lists a repeated node once.
  AppendZone(Host().data, "tri as quad", ZoneType_FEQuad, 3, 4, {0, 1, 2, 2});
  NodeToElemMap_pa q = TecUtilDataNodeToElemMapGetReadableRef(2);
  EXPECT_EQ(TecUtilDataNodeToElemMapGetNumElems(q, 3), 1);
  // Writing the connectivity drops the cached map.
  NodeMap_pa w = TecUtilDataNodeGetWritableRef(2);
  // Changes the last corner of the quad from node 3 to node 1, so its nodes go from 1, 2, 3, 3 to
  // 1, 2, 3, 1. Node 1 is now the repeated one and must still count once, while node 3 keeps its
  // place at the third corner.
  TecUtilDataNodeSetByRef(w, 1, 4, 1);
  q = TecUtilDataNodeToElemMapGetReadableRef(2);
  EXPECT_EQ(TecUtilDataNodeToElemMapGetNumElems(q, 1), 1);
  EXPECT_EQ(TecUtilDataNodeToElemMapGetNumElems(q, 3), 1);
}

TEST(Connectivity, ShareOnlyBetweenZonesOfTheSameShape) {
  ResetHost();
  DeclareVariables(Host().data, {"X"});
  AppendZone(Host().data, "a", ZoneType_FETriangle, 3, 3, {0, 1, 2});
  ASSERT_TRUE(TecUtilDataSetAddZone("b", 3, 1, 0, ZoneType_FETriangle, nullptr));
  // This zone differs from the first only in having four nodes instead of three, which is enough
  // for sharing to be refused below.
  ASSERT_TRUE(TecUtilDataSetAddZone("c", 4, 1, 0, ZoneType_FETriangle, nullptr));
  EXPECT_TRUE(TecUtilDataConnectShare(1, 2));
  EXPECT_EQ(TecUtilDataNodeGetByRef(TecUtilDataNodeGetReadableRef(2), 1, 3), 3);
  EXPECT_FALSE(TecUtilDataConnectShare(1, 3));
  EXPECT_FALSE(TecUtilDataConnectShare(1, 1));
}

TEST(Sets, AscendingUniqueMembers) {
  Set_pa s = TecUtilSetAlloc(true);
  EXPECT_TRUE(TecUtilSetIsEmpty(s));
  TecUtilSetAddMember(s, 5, true);
  TecUtilSetAddMember(s, 2, true);
  TecUtilSetAddMember(s, 5, true);
  EXPECT_FALSE(TecUtilSetAddMember(s, 0, true));
  std::vector<int32_t> members;  // 0-based
  // The members come back in ascending order and reduced by one: 2 and 5 become 1 and 4. The
  // second 5 left no duplicate, and the refused 0 is absent.
  EXPECT_TRUE(minihost::SetMembersInRange(s, 10, members));
  EXPECT_EQ(members, (std::vector<int32_t>{1, 4}));
  TecUtilSetDealloc(&s);
  EXPECT_EQ(s, nullptr);
}

TEST(DeleteZones, RejectsOutOfRangeMembersAndKeepsTheData) {
  ResetHost();
  DeclareVariables(Host().data, {"X"});
  AppendZone(Host().data, "a", ZoneType_FELineSeg, 2, 2, {0, 1});
  Set_pa s = TecUtilSetAlloc(true);
  // The only zone is number 1, so member 2 is out of range and the deletion must fail without
  // touching that zone.
  TecUtilSetAddMember(s, 2, true);
  EXPECT_FALSE(TecUtilDataSetDeleteZone(s));
  EXPECT_EQ(TecUtilDataSetGetNumZones(), 1);
  TecUtilSetDealloc(&s);
}

TEST(Dialogs, FileDialogAnswersInOrderThenCancel) {
  ResetHost();
  // Two answers are queued for three calls. The first returns a name, the second is an explicit
  // cancel, and the third finds the queue empty and counts as a cancel too.
  Host().fileDialogAnswers = {{true, "/tmp/a.txt"}, {false, ""}};
  char* name = nullptr;
  EXPECT_TRUE(
      TecUtilDialogGetFileName(SelectFileOption_ReadSingleFile, &name, "Title", "", "*.txt"));
  EXPECT_STREQ(name, "/tmp/a.txt");
  TecUtilStringDealloc(&name);
  EXPECT_FALSE(TecUtilDialogGetFileName(SelectFileOption_ReadSingleFile, &name, "T2", "", "*.txt"));
  EXPECT_FALSE(TecUtilDialogGetFileName(SelectFileOption_ReadSingleFile, &name, "T3", "", "*.txt"));
  // The titles are recorded for cancelled dialogs as well, so the list shows each request in
  // order.
  EXPECT_EQ(Host().fileDialogTitles, (std::vector<std::string>{"Title", "T2", "T3"}));
  char* base = TecUtilGetBasePath("/data/run/layout.lay");
  EXPECT_STREQ(base, "/data/run/");
  TecUtilStringDealloc(&base);
}

TEST(Locks, BalancedAndCheckable) {
  ResetHost();
  TecUtilLockOn();
  TecUtilLockStart(nullptr);
  EXPECT_EQ(Host().globalLockDepth, 1);
  EXPECT_EQ(Host().addOnLockDepth, 1);
  TecUtilLockFinish(nullptr);
  TecUtilLockOff();
  // One release more than there were locks. The depth stays at 0 and does not go negative, and the
  // surplus is counted separately.
  TecUtilLockOff();
  EXPECT_EQ(Host().globalLockDepth, 0);
  EXPECT_EQ(Host().unbalancedLocks, 1);
}

}  // namespace

namespace {

TEST(AuxData, DataSetStringsSetReplacedAndReturnedAsCopies) {
  ResetHost();
  // Starts as a non-null dummy so that the check for null shows that a failed lookup overwrites
  // the pointer.
  char* value = reinterpret_cast<char*>(1);
  EXPECT_FALSE(TecUtilAuxDataDataSetSetStr("StressKind", "total"));  // no data set yet
  EXPECT_FALSE(TecUtilAuxDataDataSetGetStr("StressKind", &value));
  EXPECT_EQ(value, nullptr);
  DeclareVariables(Host().data, {"X"});
  AppendZone(Host().data, "z", ZoneType_FELineSeg, 2, 1, {0, 1});
  EXPECT_TRUE(TecUtilAuxDataDataSetSetStr("StressKind", "total"));
  EXPECT_TRUE(TecUtilAuxDataDataSetSetStr("StressKind", "effective"));
  // An empty name, a name with a blank and a null name are each refused, which the final count of
  // one entry confirms.
  EXPECT_FALSE(TecUtilAuxDataDataSetSetStr("", "x"));
  EXPECT_FALSE(TecUtilAuxDataDataSetSetStr("two words", "x"));
  EXPECT_FALSE(TecUtilAuxDataDataSetSetStr(nullptr, "x"));
  ASSERT_TRUE(TecUtilAuxDataDataSetGetStr("StressKind", &value));
  EXPECT_STREQ(value, "effective");
  // The count is taken just before the release, so the check does not depend on strings released
  // earlier.
  const int64_t released = Host().stringsReleased;
  TecUtilStringDealloc(&value);
  EXPECT_EQ(Host().stringsReleased, released + 1);
  EXPECT_FALSE(TecUtilAuxDataDataSetGetStr("Other", &value));
  EXPECT_EQ(value, nullptr);
  EXPECT_EQ(Host().data.auxData.size(), 1u);
}

}  // namespace
