// The host's menu bar: File (the host's own entries) and the menus the add-ons registered.
import { el } from "./dom";

export interface MenuEntry {
  menu: string;
  entry: string;
  action: () => void;
}

export class MenuBar {
  readonly element = el("nav", { class: "menu-bar", role: "menubar" });
  private drawn = "";
  private openMenu: HTMLElement | null = null;

  constructor() {
    document.addEventListener("click", (e) => {
      if (this.openMenu && !this.openMenu.contains(e.target as Node)) this.closeMenus();
    });
  }

  update(entries: MenuEntry[]): void {
    const key = entries.map((e) => `${e.menu}/${e.entry}`).join("\n");
    if (key === this.drawn) return;
    this.drawn = key;
    this.element.replaceChildren();
    const menus = new Map<string, MenuEntry[]>();
    for (const e of entries) menus.set(e.menu, [...(menus.get(e.menu) ?? []), e]);
    for (const [menu, items] of menus) {
      const title = el("button", { class: "menu-title", "aria-haspopup": "true", "data-menu-title": menu }, menu);
      const list = el("div", { class: "menu-list", role: "menu" });
      for (const item of items) {
        const entry = el("button", { class: "menu-entry", role: "menuitem", "data-menu": `${item.menu}/${item.entry}` }, item.entry);
        entry.addEventListener("click", () => {
          this.closeMenus();
          item.action();
        });
        list.append(entry);
      }
      const group = el("div", { class: "menu" }, title, list);
      title.addEventListener("click", () => {
        const wasOpen = group.classList.contains("open");
        this.closeMenus();
        if (!wasOpen) {
          group.classList.add("open");
          this.openMenu = group;
        }
      });
      title.addEventListener("mouseenter", () => {
        if (this.openMenu && this.openMenu !== group) {
          this.closeMenus();
          group.classList.add("open");
          this.openMenu = group;
        }
      });
      this.element.append(group);
    }
  }

  private closeMenus(): void {
    for (const g of Array.from(this.element.querySelectorAll(".menu.open"))) g.classList.remove("open");
    this.openMenu = null;
  }
}
