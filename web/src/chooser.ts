// The file chooser: the files under the server's root folder, folders to enter, a filter and a
// name field. It answers the add-on's file requests and the File menu's loads and saves.
import { listFolder, Refusal, type FileEntry } from "./api";
import { clear, el } from "./dom";
import type { MessageBoxes } from "./messages";

export interface ChooserRequest {
  title: string;
  filter: string;
  save: boolean; // a name that need not exist, with a confirmation before one is replaced
  // Takes the chosen path (relative to the root); a refusal keeps the chooser open.
  answer: (path: string, replace: boolean) => Promise<void>;
  cancel: () => void;
}

export class FileChooser {
  readonly element: HTMLElement;
  private readonly titleText = el("span", { class: "title-text" });
  private readonly where = el("div", { class: "chooser-where", "data-chooser-folder": "" });
  private readonly list = el("ul", { class: "chooser-list", role: "listbox" });
  private readonly name = el("input", { type: "text", class: "field", "data-chooser-name": "", spellcheck: "false" });
  private readonly filter = el("input", { type: "text", class: "field", "data-chooser-filter": "", spellcheck: "false" });
  private request: ChooserRequest | null = null;
  private folder = "";
  private lastFolder = ""; // the folder of the last file chosen: the next choice starts there
  private entries: FileEntry[] = [];

  constructor(private readonly messages: MessageBoxes) {
    const ok = el("button", { class: "button default", "data-chooser-ok": "" }, "OK");
    const cancel = el("button", { class: "button", "data-chooser-cancel": "" }, "Cancel");
    const up = el("button", { class: "button small", "data-chooser-up": "", title: "Up one folder" }, "Up");
    ok.addEventListener("click", () => void this.accept(this.name.value));
    cancel.addEventListener("click", () => this.close(true));
    up.addEventListener("click", () => void this.open(this.folder.split("/").slice(0, -1).join("/")));
    this.name.addEventListener("keydown", (e) => {
      if (e.key === "Enter") void this.accept(this.name.value);
    });
    this.filter.addEventListener("change", () => void this.open(this.folder));
    this.element = el(
      "div",
      { class: "modal-layer" },
      el(
        "div",
        { class: "chooser", "data-chooser": "", role: "dialog", "aria-modal": "true" },
        el("div", { class: "title-bar" }, this.titleText),
        el("div", { class: "chooser-top" }, up, this.where),
        this.list,
        el(
          "div",
          { class: "chooser-fields" },
          el("label", {}, "File name", this.name),
          el("label", {}, "Filter", this.filter),
        ),
        el("div", { class: "buttons" }, ok, cancel),
      ),
    );
    this.element.hidden = true;
  }

  get isOpen(): boolean {
    return this.request !== null;
  }

  show(request: ChooserRequest): void {
    this.request = request;
    this.titleText.textContent = request.title;
    this.filter.value = request.filter || "*";
    this.name.value = "";
    this.element.hidden = false;
    void this.open(this.lastFolder);
    this.name.focus();
  }

  // Closes the chooser; with `cancelled`, the request is answered Cancel.
  close(cancelled: boolean): void {
    const request = this.request;
    this.request = null;
    this.element.hidden = true;
    if (cancelled && request) request.cancel();
  }

  private async open(folder: string): Promise<void> {
    try {
      // A remembered folder that went away: the root instead.
      const listing = await listFolder(folder, this.filter.value).catch((e: unknown) => {
        if (folder && folder === this.lastFolder) return listFolder("", this.filter.value);
        throw e;
      });
      this.folder = listing.folder;
      this.entries = listing.entries;
      this.where.textContent = listing.folder ? `${listing.root}/${listing.folderName}` : listing.root;
      this.draw();
    } catch (e) {
      await this.messages.show("error", e instanceof Error ? e.message : String(e));
    }
  }

  private draw(): void {
    clear(this.list);
    for (const entry of this.entries) {
      const item = el(
        "li",
        { class: entry.folder ? "folder" : "file", "data-file": entry.name, role: "option" },
        el("span", { class: "entry-name" }, entry.folder ? `${entry.name}/` : entry.name),
        el("span", { class: "entry-size" }, entry.folder ? "" : size(entry.size)),
      );
      item.addEventListener("click", () => {
        for (const other of Array.from(this.list.children)) other.classList.remove("selected");
        item.classList.add("selected");
        if (!entry.folder) this.name.value = entry.name;
      });
      item.addEventListener("dblclick", () => {
        if (entry.folder) void this.open(this.join(entry.key ?? entry.name));
        else void this.accept(entry.name);
      });
      this.list.append(item);
    }
    if (this.entries.length === 0) this.list.append(el("li", { class: "empty" }, "(no matching files)"));
  }

  private join(name: string): string {
    return name.startsWith("/") || !this.folder ? name : `${this.folder}/${name}`;
  }

  private async accept(name: string): Promise<void> {
    const request = this.request;
    if (!request) return;
    name = name.trim();
    if (!name) {
      const selected = this.list.querySelector("li.selected.folder");
      const folder = this.entries.find((e) => e.folder && e.name === selected?.getAttribute("data-file"));
      if (folder) await this.open(this.join(folder.key ?? folder.name));
      return;
    }
    const entry = this.entries.find((e) => e.name === name);
    // A listed name goes back as the server gave it (bytes that are not UTF-8 included).
    const sent = entry?.key ?? name;
    if (entry?.folder) {
      await this.open(this.join(sent));
      this.name.value = "";
      return;
    }
    const path = this.join(sent);
    let replace = false;
    if (request.save && entry) {
      replace = await this.messages.ask(`'${name}' exists already. Replace it?`, "Replace", "Cancel");
      if (!replace) return;
    }
    for (;;) {
      try {
        await request.answer(path, replace);
        this.lastFolder = this.folder;
        this.close(false);
        return;
      } catch (e) {
        // A file that appeared since the listing: ask, then try once more.
        if (e instanceof Refusal && e.status === 409 && request.save && !replace) {
          replace = await this.messages.ask(`${e.message} Replace it?`, "Replace", "Cancel");
          if (replace) continue;
          return;
        }
        await this.messages.show("error", e instanceof Error ? e.message : String(e));
        return;
      }
    }
  }
}

function size(bytes: number): string {
  if (bytes < 1024) return `${bytes} B`;
  if (bytes < 1024 * 1024) return `${(bytes / 1024).toFixed(1)} KB`;
  return `${(bytes / 1024 / 1024).toFixed(1)} MB`;
}
