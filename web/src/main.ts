// The page of minihost gui: reads the host's published state in a loop (each read waits for
// the next change) and draws it; the user's actions go to the host as events.
import {
  acknowledge,
  cancelFileRequest,
  chooseFile,
  pageClosed,
  readState,
  Refusal,
  sendEvent,
  startSession,
  type HostState,
  type PageEvent,
} from "./api";
import { FileChooser } from "./chooser";
import { DialogView } from "./dialog";
import { el } from "./dom";
import { MenuBar, type MenuEntry } from "./menus";
import { MessageBoxes } from "./messages";
import { DataSetPanel, LogPanel, StatusBar, type Panel } from "./panels";
import { PlotPanel } from "./plots";
import { ViewPanel } from "./view3d";

const messages = new MessageBoxes();
const chooser = new FileChooser(messages);
const menuBar = new MenuBar();
const status = new StatusBar();
const panels: Panel[] = [new DataSetPanel(), new LogPanel()];
const views: Panel[] = [new ViewPanel(), new PlotPanel()];
let state: HostState | null = null;
let connected = true;
let requestShown = 0; // the add-on's file request the chooser shows
let sending = 0; // events posted and not yet acknowledged by the server
let lastSent = 0; // id of the last event the server queued

// Marks the page while events it sent are not carried out yet (tests and scripts wait on it).
function showPending(): void {
  const pending = sending > 0 || (state !== null && state.done < lastSent);
  document.body.dataset.pending = pending ? "1" : "0";
}

async function post(event: PageEvent): Promise<number> {
  ++sending;
  showPending();
  try {
    const id = await sendEvent(event);
    lastSent = Math.max(lastSent, id);
    return id;
  } finally {
    --sending;
    showPending();
  }
}

// Sends an event; a refusal is shown to the user.
function send(event: PageEvent): Promise<number> {
  const sent = post(event);
  sent.catch((e: unknown) => void messages.show("error", e instanceof Error ? e.message : String(e)));
  return sent;
}

const dialog = new DialogView(send);

// The host's File menu: loads and saves go through the chooser, then to the host as events.
const fileMenu: MenuEntry[] = [
  {
    menu: "File",
    entry: "Load data...",
    action: () =>
      chooser.show({
        title: "Load data",
        filter: "*.dat;*.vtu;*.pvd",
        save: false,
        answer: async (path) => void (await post({ event: "load", path })),
        cancel: () => {},
      }),
  },
  {
    menu: "File",
    entry: "Save data as...",
    action: () =>
      chooser.show({
        title: "Save data as",
        filter: "*.dat;*.vtu;*.pvd",
        save: true,
        answer: async (path, replace) => void (await post({ event: "write", path, replace })),
        cancel: () => {},
      }),
  },
];

function draw(s: HostState): void {
  state = s;
  const addOnMenus: MenuEntry[] = s.menus.map((m) => ({
    ...m,
    action: () => void send({ event: "menu", menu: m.menu, entry: m.entry }),
  }));
  menuBar.update([...fileMenu, ...addOnMenus]);
  dialog.update(s.dialog, s.done);
  fitDialog();
  status.update(s, connected);
  for (const p of [...panels, ...views]) p.update(s);
  for (const m of s.messages) messages.showHostMessage(m.id, m.kind, m.text, () => void acknowledge(m.id));
  // The add-on asks for a file: the chooser answers it (Cancel included).
  const request = s.fileRequest;
  if (request && request.id !== requestShown) {
    requestShown = request.id;
    chooser.show({
      title: request.title || "Choose a file",
      filter: request.filter,
      save: false,
      answer: (path) => chooseFile(request.id, path),
      cancel: () => void cancelFileRequest(request.id),
    });
  } else if (!request && requestShown) {
    requestShown = 0;
    if (chooser.isOpen) chooser.close(false);
  }
  document.body.dataset.done = String(s.done);
  document.body.dataset.busy = String(s.busy);
  showPending();
}

async function follow(): Promise<void> {
  let since = 0;
  for (;;) {
    try {
      const s = await readState(since);
      connected = true;
      since = s.version;
      draw(s);
    } catch (e) {
      connected = false;
      if (state) status.update(state, false);
      if (e instanceof Refusal && e.status === 403) {
        await messages.show("error", noSession);
        return;
      }
      await new Promise((r) => setTimeout(r, 1000));
    }
  }
}

const workspace = el(
  "main",
  { class: "workspace" },
  dialog.element,
  el("div", { class: "panels" }, ...panels.map((p) => p.element)),
  el("div", { class: "panels views" }, ...views.map((p) => p.element)),
);
document.body.append(menuBar.element, workspace, status.element, chooser.element, messages.element);
dialog.element.hidden = true;

// A dialog wider than the window is drawn smaller (down to 60 %), so that its right column and
// its Calculate buttons stay in view; where it fits it keeps its size.
function fitDialog(): void {
  const box = dialog.element;
  if (box.hidden) return;
  box.style.zoom = "1";
  const padding = parseFloat(getComputedStyle(workspace).paddingLeft) * 2;
  const room = workspace.clientWidth - padding;
  const width = box.offsetWidth;
  box.style.zoom = width > room && width > 0 ? String(Math.max(0.6, room / width)) : "1";
}
window.addEventListener("resize", fitDialog);
window.addEventListener("pagehide", pageClosed);

const noSession =
  "This tab has no session with minihost: open an address that minihost printed. Each address opens one tab; press Enter in minihost's terminal for another.";
void startSession().then(
  (started) => (started ? follow() : messages.show("error", noSession)),
  () => messages.show("error", noSession),
);
