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
import { noteRevision, readModelFrame } from "./units";
import { ViewPanel } from "./view3d";

const messages = new MessageBoxes();
const chooser = new FileChooser(messages);
const menuBar = new MenuBar();
const status = new StatusBar();
const panels: Panel[] = [new DataSetPanel(), new LogPanel()];
const viewPanel = new ViewPanel();
const plotPanel = new PlotPanel();
const views: Panel[] = [viewPanel, plotPanel];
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
        filter: "*.dat;*.vtu;*.pvd;*.vtm",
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
        filter: "*.dat;*.vtu;*.pvd;*.vtm",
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
  readModelFrame(s.dialog);
  noteRevision(s.dataSet.revision ?? 0);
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

// The 3D view at the centre; the data set and the log on the left, the pictures on the right
// (each panel folds at its title); the dialog floats over the view, can be moved by its title
// bar and folded to it.
const workspace = el(
  "main",
  { class: "workspace" },
  el("aside", { class: "side left" }, ...panels.map((p) => p.element)),
  el("div", { class: "centre" }, viewPanel.element),
  el("aside", { class: "side right" }, plotPanel.element),
  dialog.element,
);
document.body.append(menuBar.element, workspace, status.element, chooser.element, messages.element);
dialog.element.hidden = true;
for (const p of [...panels, plotPanel]) foldable(p.element);
viewPanel.onPick((node) => plotPanel.pick(node));

// A panel folds to its title when the title is clicked.
function foldable(panel: HTMLElement): void {
  const title = panel.querySelector("h2")!;
  title.classList.add("fold-title");
  title.setAttribute("role", "button");
  title.setAttribute("aria-expanded", "true");
  title.addEventListener("click", () => {
    const folded = panel.classList.toggle("folded");
    title.setAttribute("aria-expanded", String(!folded));
  });
}

// The dialog's own place: moved by its title bar, folded by its button.
let dialogMoved: { left: number; top: number } | null = null;
{
  const bar = dialog.element.querySelector<HTMLElement>(".title-bar")!;
  const fold = el("button", { class: "window-close", "data-dialog-fold": "", title: "Fold or unfold the dialog" }, "–");
  bar.lastElementChild!.before(fold);
  fold.addEventListener("click", () => {
    const folded = dialog.element.classList.toggle("folded");
    fold.textContent = folded ? "+" : "–";
    fitDialog();
  });
  let grab: { x: number; y: number; left: number; top: number } | null = null;
  bar.addEventListener("pointerdown", (e) => {
    if ((e.target as HTMLElement).closest("button")) return;
    const zoom = Number(dialog.element.style.zoom || "1");
    grab = { x: e.clientX, y: e.clientY, left: dialog.element.offsetLeft * zoom, top: dialog.element.offsetTop * zoom };
    bar.setPointerCapture(e.pointerId);
  });
  bar.addEventListener("pointermove", (e) => {
    if (!grab) return;
    dialogMoved = { left: grab.left + e.clientX - grab.x, top: grab.top + e.clientY - grab.y };
    placeDialog();
  });
  bar.addEventListener("pointerup", () => (grab = null));
}

// The dialog is drawn smaller (down to 50 %) where it would cover more than about half of the
// view's height or be wider than the window, so that the view and its Calculate buttons are
// in sight together; it starts at the bottom left of the workspace.
function fitDialog(): void {
  const box = dialog.element;
  if (box.hidden) return;
  box.style.zoom = "1";
  const width = box.offsetWidth;
  const height = box.offsetHeight;
  if (width === 0) return;
  const room = workspace.clientWidth - 16;
  const tall = box.classList.contains("folded") ? 1 : (workspace.clientHeight * 0.45) / height;
  box.style.zoom = String(Math.max(0.5, Math.min(1, room / width, tall)));
  placeDialog();
}

function placeDialog(): void {
  const box = dialog.element;
  const zoom = Number(box.style.zoom || "1");
  const w = box.offsetWidth * zoom;
  const h = box.offsetHeight * zoom;
  const left = Math.min(Math.max(0, dialogMoved?.left ?? 8), Math.max(0, workspace.clientWidth - w));
  const top = Math.min(Math.max(0, dialogMoved?.top ?? workspace.clientHeight - h - 8), Math.max(0, workspace.clientHeight - h));
  // Positions of an element with a zoom are in its own (zoomed) pixels.
  box.style.left = `${left / zoom}px`;
  box.style.top = `${top / zoom}px`;
}
window.addEventListener("resize", fitDialog);
window.addEventListener("pagehide", pageClosed);

const noSession =
  "This tab has no session with minihost: open an address that minihost printed. Each address opens one tab; press Enter in minihost's terminal for another.";
void startSession().then(
  (started) => (started ? follow() : messages.show("error", noSession)),
  () => messages.show("error", noSession),
);
