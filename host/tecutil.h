// Host operations that the add-ons call: registration, locks, data-set queries, value and
// connectivity access, creation and deletion of variables and zones, argument lists, sets,
// state-change notification, interpolation, progress, messages, files and strings.
//
// Indices of zones, variables, nodes, elements and set members count from 1; 0 means none.
// Strings the host returns are released by the caller with TecUtilStringDealloc.
#pragma once

#include <cstdint>

extern "C" {

// ---- Enumerations (the host's numeric values) ---------------------------------------------

enum FieldDataType_e : int32_t {
  FieldDataType_Float = 1,
  FieldDataType_Double = 2,
  FieldDataType_Int32 = 3,
  FieldDataType_Int16 = 4,
  FieldDataType_Byte = 5,
  FieldDataType_Bit = 6,
  FieldDataType_Invalid = -1
};

enum ValueLocation_e : int32_t {
  ValueLocation_CellCentered = 0,
  ValueLocation_Nodal = 1,
  ValueLocation_Invalid = -1
};

enum ZoneType_e : int32_t {
  ZoneType_Ordered = 0,
  ZoneType_FETriangle = 1,
  ZoneType_FEQuad = 2,
  ZoneType_FETetra = 3,
  ZoneType_FEBrick = 4,
  ZoneType_FELineSeg = 5,
  ZoneType_FEPolygon = 6,
  ZoneType_FEPolyhedron = 7,
  ZoneType_Invalid = -1
};

enum StateChange_e : int32_t { StateChange_VarsAltered = 0, StateChange_ZonesAdded = 1 };

// Point selection of the inverse-distance interpolation.
enum PtSelection_e : int32_t {
  PtSelection_All = 0,
  PtSelection_NearestN = 1,
  PtSelection_OctantN = 2
};

enum MessageBoxType_e : int32_t {
  MessageBox_Error = 0,
  MessageBox_Warning = 1,
  MessageBox_Information = 2,
  MessageBox_Question = 3
};

enum SelectFileOption_e : int32_t {
  SelectFileOption_ReadSingleFile = 0,
  SelectFileOption_WriteFile = 1
};

// ---- Handles -------------------------------------------------------------------------------

typedef struct HostAddOn* AddOn_pa;
typedef struct HostFieldData* FieldData_pa;
typedef struct HostNodeMap* NodeMap_pa;
typedef struct HostNodeToElemMap* NodeToElemMap_pa;
typedef struct HostArgList* ArgList_pa;
typedef struct HostSet* Set_pa;

// A macro command addressed to an add-on: the text (writable, may be split in place) and a
// place for an error message that the add-on allocates with TecUtilStringAlloc on failure.
typedef bool (*MacroCommandCallback_pf)(char* commandString, char** errMsg);
typedef void (*MenuCallback_pf)(void);
// A state-change listener: the kind of change and the set of variables concerned (may be null).
typedef void (*StateChangeCallback_pf)(StateChange_e what, Set_pa vars);

// ---- Registration --------------------------------------------------------------------------

// The one export of every add-on library; the host calls it once after loading the library.
void InitTecAddOn113(void);

AddOn_pa TecUtilAddOnRegister(int32_t hostVersion, const char* name, const char* versionText,
                              const char* author);
bool TecUtilMenuAddOption(const char* menuPath, const char* label, char mnemonic,
                          MenuCallback_pf callback);
bool TecUtilMacroAddCommandCallback(const char* addOnId, MacroCommandCallback_pf callback);
// Arguments: "CallbackFunction" (function), "StateChangeMode" (int), "StateChangeCallbackAPI"
// (int).
bool TecUtilStateChangeAddCallbackX(ArgList_pa args);

// ---- Locks ---------------------------------------------------------------------------------

void TecUtilLockOn(void);
void TecUtilLockOff(void);
void TecUtilLockStart(AddOn_pa addOn);
void TecUtilLockFinish(AddOn_pa addOn);

// ---- Queries -------------------------------------------------------------------------------

bool TecUtilDataSetIsAvailable(void);
// Any out pointer may be null. The title is allocated; release it with TecUtilStringDealloc.
bool TecUtilDataSetGetInfo(char** title, int32_t* numZones, int32_t* numVars);
int32_t TecUtilDataSetGetNumZones(void);
int32_t TecUtilDataSetGetNumVars(void);
// Ordered zones: I, J, K dimensions. Element zones: I = nodes, J = elements, K = corners per
// element (faces for polyhedra). Any out pointer may be null.
void TecUtilZoneGetInfo(int32_t zone, int64_t* iMax, int64_t* jMax, int64_t* kMax);
ZoneType_e TecUtilZoneGetType(int32_t zone);
bool TecUtilZoneGetName(int32_t zone, char** name);
double TecUtilZoneGetSolutionTime(int32_t zone);
int32_t TecUtilZoneGetStrandID(int32_t zone);
int32_t TecUtilDataSetGetMaxStrandID(void);
FieldDataType_e TecUtilDataValueGetType(int32_t zone, int32_t var);
ValueLocation_e TecUtilDataValueGetLocation(int32_t zone, int32_t var);
// Variable number by name, letter case ignored; 0 when no variable has that name.
int32_t TecUtilVarGetNumByName(const char* name);

// ---- Auxiliary data ------------------------------------------------------------------------

// The host's truth type, as the auxiliary-data operations name it.
typedef bool Boolean_t;

// Named strings kept with the data set (for example "StressKind": "total" or "effective").
// Get: true and an allocated copy of the value (release with TecUtilStringDealloc) when the data
// set holds the name; false and a null value otherwise. Set: stores or replaces the value; false
// when there is no data set or the name is not a letter or '_' followed by letters, digits, '_'
// and '.'.
Boolean_t TecUtilAuxDataDataSetGetStr(const char* name, char** value);
Boolean_t TecUtilAuxDataDataSetSetStr(const char* name, const char* value);

// ---- Values --------------------------------------------------------------------------------

// One reference per zone and variable; null when the zone or variable does not exist.
FieldData_pa TecUtilDataValueGetReadableNativeRef(int32_t zone, int32_t var);
FieldData_pa TecUtilDataValueGetWritableNativeRef(int32_t zone, int32_t var);
// Value at a 1-based index; 0 for an index outside the field.
double TecUtilDataValueGetByRef(FieldData_pa ref, int64_t index);
// Stores the value rounded to the field's data type; an index outside the field is ignored.
void TecUtilDataValueSetByRef(FieldData_pa ref, int64_t index, double value);

// ---- Connectivity --------------------------------------------------------------------------

NodeMap_pa TecUtilDataNodeGetReadableRef(int32_t zone);
NodeMap_pa TecUtilDataNodeGetWritableRef(int32_t zone);
// Node (1-based) at a corner (1-based) of an element (1-based); 0 outside the map.
int64_t TecUtilDataNodeGetByRef(NodeMap_pa map, int64_t element, int32_t corner);
void TecUtilDataNodeSetByRef(NodeMap_pa map, int64_t element, int32_t corner, int64_t node);
NodeToElemMap_pa TecUtilDataNodeToElemMapGetReadableRef(int32_t zone);
int64_t TecUtilDataNodeToElemMapGetNumElems(NodeToElemMap_pa map, int64_t node);
// Element at position 1 .. count of the elements that contain the node.
int64_t TecUtilDataNodeToElemMapGetElem(NodeToElemMap_pa map, int64_t node, int64_t position);
// True when the destination zone may take the connectivity of the source zone (same type
// and counts).
bool TecUtilDataConnectCanShare(int32_t sourceZone, int32_t destZone);
bool TecUtilDataConnectShare(int32_t sourceZone, int32_t destZone);

// ---- Argument lists ------------------------------------------------------------------------

ArgList_pa TecUtilArgListAlloc(void);
bool TecUtilArgListAppendString(ArgList_pa args, const char* name, const char* value);
bool TecUtilArgListAppendInt(ArgList_pa args, const char* name, int64_t value);
bool TecUtilArgListAppendDouble(ArgList_pa args, const char* name, double value);
// An array argument: the list keeps the pointer, which must live until the list is used.
bool TecUtilArgListAppendArray(ArgList_pa args, const char* name, const void* values);
bool TecUtilArgListAppendFunction(ArgList_pa args, const char* name, const void* function);
void TecUtilArgListDealloc(ArgList_pa* args);

// ---- Creating and deleting ------------------------------------------------------------------

// Adds a variable to every zone. Arguments: "Name" (string), "VarDataType" and "ValueLocation"
// (arrays of int32_t, one entry per zone), "ShareVarWithAllZones" (int). Values start at 0.
bool TecUtilDataSetAddVarX(ArgList_pa args);
// Appends a zone. Arguments: "Name", "IMax", "JMax", "KMax", "ZoneType", "VarDataType" and
// "ValueLocation" (arrays of int32_t, one entry per variable), "SolutionTime", "StrandID".
bool TecUtilDataSetAddZoneX(ArgList_pa args);
// Appends a zone with every variable of the data set in the given types (null: double,
// node-located).
bool TecUtilDataSetAddZone(const char* name, int64_t iMax, int64_t jMax, int64_t kMax,
                           ZoneType_e type, const FieldDataType_e* varDataTypes);
bool TecUtilDataSetDeleteVar(Set_pa vars);
bool TecUtilDataSetDeleteZone(Set_pa zones);

// ---- Sets ----------------------------------------------------------------------------------

Set_pa TecUtilSetAlloc(bool showErr);
void TecUtilSetDealloc(Set_pa* set);
bool TecUtilSetAddMember(Set_pa set, int64_t member, bool showErr);
bool TecUtilSetIsEmpty(Set_pa set);

// ---- Notification --------------------------------------------------------------------------

// A variables-altered change names its variables in the set; a null set means every variable.
void TecUtilStateChanged(StateChange_e what, Set_pa vars);

// ---- Interpolation -------------------------------------------------------------------------

// Fills the listed variables of the destination zone at each of its points from the points of
// the source zones, by inverse-distance weighting in X, Y, Z. Points closer than the minimum
// radius are weighted as if at that radius; a coincident point gives its value exactly.
bool TecUtilInverseDistInterpolation(Set_pa sourceZones, int32_t destZone, Set_pa vars,
                                     double exponent, double minRadius, PtSelection_e selection,
                                     int32_t numPoints);

// ---- Progress ------------------------------------------------------------------------------

void TecUtilStatusStartPercentDone(const char* text, bool showStop, bool showProgressBar);
// Reports a percentage; returns false when the user asked to stop.
bool TecUtilStatusCheckPercentDone(int32_t percent);
void TecUtilStatusFinishPercentDone(void);

// ---- Messages ------------------------------------------------------------------------------

void TecUtilDialogErrMsg(const char* message);
bool TecUtilDialogMessageBox(const char* message, MessageBoxType_e type);

// ---- Files and strings ---------------------------------------------------------------------

// Asks for a file name; false when cancelled. The name is allocated.
bool TecUtilDialogGetFileName(SelectFileOption_e option, char** fileName, const char* title,
                              const char* defaultName, const char* filter);
// Current layout file name, or null when no layout is current (allocated).
char* TecUtilGetCurLayoutFName(void);
// Folder part of a path, with its trailing separator (allocated).
char* TecUtilGetBasePath(const char* path);
char* TecUtilTecplotGetHomeDirectory(void);
char* TecUtilStringAlloc(int32_t maxLength, const char* debugInfo);
void TecUtilStringDealloc(char** text);

}  // extern "C"
