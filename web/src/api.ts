// The HTTP interface of minihost gui: the published state and the requests the page sends.
import type { Quantity } from "./units";

export type ControlKind = "frame" | "label" | "button" | "toggle" | "textfield" | "list";

export interface ControlState {
  page: number;
  number: number;
  kind: ControlKind;
  text: string;
  sensitive: boolean;
  value: number | null; // a toggle's state: 1 on, 0 off
  items: string[];
  selection: number; // 1-based, 0 for none
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface PageState {
  number: number;
  text: string;
  controls: ControlState[];
}

export interface Box {
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface DialogState {
  title: string;
  width: number;
  height: number;
  up: boolean;
  tab?: Box;
  currentPage?: number;
  pages: PageState[];
}

export interface ZoneInfo {
  number: number;
  name: string;
  type: string;
  nodes: number;
  elements: number;
  strand: number;
  time: number;
}

// The zone types that are volumes (the others are surfaces and lines).
export const VOLUME_TYPES = ["FEBRICK", "FETETRAHEDRON", "FEPOLYHEDRON"];

export interface NoValueRule {
  markers: number[]; // stored values that are no results
  tolerance: number; // a value this near a marker counts as it
}

export interface DataSetInfo {
  title: string;
  revision?: number; // raised when the data set or its values change
  zones: ZoneInfo[];
  variables: string[];
  quantities?: Quantity[]; // what each variable measures, in the order of `variables`
  altered?: number[]; // the revision at which the add-on last altered each variable (0: as read)
  noValue?: NoValueRule;
}

export interface Message {
  id: number;
  kind: "error" | "warning" | "information" | "question";
  text: string;
}

export interface FileRequest {
  id: number;
  title: string;
  filter: string;
}

export interface HostState {
  version: number;
  done: number; // id of the last event carried out
  busy: number; // id of the event under way, 0 when idle
  dialog: DialogState | null;
  dataSet: DataSetInfo;
  menus: { menu: string; entry: string }[];
  progress: { open: boolean; text: string; percent: number };
  messages: Message[];
  log: string[];
  logTotal: number;
  fileRequest: FileRequest | null;
}

export interface FileEntry {
  name: string; // as shown
  key?: string; // as sent back, where it differs (a name that is not UTF-8)
  folder: boolean;
  size: number;
}

export interface FolderListing {
  root: string;
  folder: string; // as sent back
  folderName: string; // as shown
  entries: FileEntry[];
}

// The events the page sends; the host carries them out in order.
export type PageEvent =
  | { event: "menu"; menu: string; entry: string }
  | { event: "page"; page: number }
  | { event: "type"; page: number; number: number; text: string }
  | { event: "toggle"; page: number; number: number; on: boolean }
  | { event: "press"; page: number; number: number }
  | { event: "select"; page: number; number: number; item: number }
  | { event: "close" }
  | { event: "load"; path: string }
  | { event: "write"; path: string; replace: boolean };

// A refusal of the server, with its text and HTTP status.
export class Refusal extends Error {
  constructor(
    message: string,
    readonly status: number,
  ) {
    super(message);
  }
}

// The refusal in a failed response: the server's error text, else the HTTP status.
export async function refusal(response: Response): Promise<Refusal> {
  const body = (await response.json().catch(() => ({}))) as { error?: string };
  return new Refusal(body.error ?? `HTTP ${response.status}`, response.status);
}

// The session of this tab. The address minihost prints carries a token that starts one session;
// the page takes it from the address (which then loses it), keeps the session in this tab
// (its session storage, so that a reload keeps it; no other origin or tab sees it) and sends
// it as a header with every request, which no other page can make a browser do.
const sessionHeader = "X-Sabre-Session";
const sessionKey = "sabrevane-session";
let session = "";

// Starts the tab's session from the address's token, or takes the one this tab had; false when
// there is neither (or the token was used already).
export async function startSession(): Promise<boolean> {
  const address = new URL(location.href);
  const token = address.searchParams.get("token");
  if (token !== null) {
    address.searchParams.delete("token");
    history.replaceState(null, "", address.pathname + address.search + address.hash);
    const response = await fetch("/api/session", { method: "POST", headers: { "X-Sabre-Token": token } });
    if (response.ok) {
      session = ((await response.json()) as { session: string }).session;
      sessionStorage.setItem(sessionKey, session);
      return true;
    }
  }
  session = sessionStorage.getItem(sessionKey) ?? "";
  return session !== "";
}

// A request of this tab's session.
export function request(path: string, init: RequestInit = {}): Promise<Response> {
  const headers = new Headers(init.headers);
  headers.set(sessionHeader, session);
  return fetch(path, { ...init, headers });
}

async function answer<T>(response: Response): Promise<T> {
  if (!response.ok) throw await refusal(response);
  return (await response.json().catch(() => ({}))) as T;
}

async function post<T>(path: string, body: unknown): Promise<T> {
  const response = await request(path, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify(body),
  });
  return answer<T>(response);
}

// The state once its version is above `since` (the server waits up to a few seconds for it).
export async function readState(since: number): Promise<HostState> {
  return answer<HostState>(await request(`/api/state?since=${since}`));
}

// Queues an event; its id.
export async function sendEvent(event: PageEvent): Promise<number> {
  return (await post<{ id: number }>("/api/event", event)).id;
}

export async function listFolder(folder: string, filter: string): Promise<FolderListing> {
  const query = new URLSearchParams({ folder, filter });
  return answer<FolderListing>(await request(`/api/files?${query}`));
}

export async function chooseFile(id: number, path: string): Promise<void> {
  await post("/api/choose", { id, path });
}

export async function cancelFileRequest(id: number): Promise<void> {
  await post("/api/choose", { id, cancel: true });
}

export async function acknowledge(id: number): Promise<void> {
  await post("/api/ack", { id });
}

// Tells the server that the page goes away (an open file request is cancelled).
export function pageClosed(): void {
  void request("/api/closed", { method: "POST", keepalive: true }).catch(() => {});
}

// A read of one of the server's views (3D arrays, node values, pictures).
export async function readView(path: string): Promise<Response> {
  const response = await request(path);
  if (!response.ok) throw await refusal(response);
  return response;
}
