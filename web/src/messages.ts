// Message boxes: the host's and the add-on's error and information dialogs, and the page's own
// questions, one at a time above everything else.
import { el } from "./dom";

interface Box {
  kind: string;
  text: string;
  ok: string;
  cancel?: string;
  answer: (ok: boolean) => void;
}

export class MessageBoxes {
  readonly element: HTMLElement;
  private readonly queue: Box[] = [];
  private readonly shownIds = new Set<number>();

  constructor() {
    this.element = el("div", { class: "modal-layer message-layer" });
    this.element.hidden = true;
  }

  // A message of the host, shown once; `done` runs when the user answers it.
  showHostMessage(id: number, kind: string, text: string, done: () => void): void {
    if (this.shownIds.has(id)) return;
    this.shownIds.add(id);
    this.push({ kind, text, ok: "OK", answer: () => done() });
  }

  // A message of the page itself.
  show(kind: string, text: string): Promise<void> {
    return new Promise((resolve) => this.push({ kind, text, ok: "OK", answer: () => resolve() }));
  }

  // A question with two answers; true for the first.
  ask(text: string, ok: string, cancel: string): Promise<boolean> {
    return new Promise((resolve) => this.push({ kind: "question", text, ok, cancel, answer: resolve }));
  }

  private push(box: Box): void {
    this.queue.push(box);
    if (this.queue.length === 1) this.draw();
  }

  private draw(): void {
    const box = this.queue[0];
    this.element.replaceChildren();
    this.element.hidden = !box;
    if (!box) return;
    const ok = el("button", { class: "button default", "data-message-ok": "" }, box.ok);
    const buttons = el("div", { class: "buttons" }, ok);
    const finish = (answer: boolean) => {
      this.queue.shift();
      box.answer(answer);
      this.draw();
    };
    ok.addEventListener("click", () => finish(true));
    if (box.cancel) {
      const cancel = el("button", { class: "button", "data-message-cancel": "" }, box.cancel);
      cancel.addEventListener("click", () => finish(false));
      buttons.append(cancel);
    }
    const titles: Record<string, string> = {
      error: "Error",
      warning: "Warning",
      information: "Information",
      question: "Question",
    };
    this.element.append(
      el(
        "div",
        { class: `message-box ${box.kind}`, role: "alertdialog", "aria-modal": "true" },
        el("div", { class: "title-bar" }, el("span", { class: "title-text" }, titles[box.kind] ?? "Message")),
        el("div", { class: "message-body" }, el("span", { class: `icon ${box.kind}` }), el("p", { "data-message": "" }, box.text)),
        buttons,
      ),
    );
    ok.focus();
  }
}
