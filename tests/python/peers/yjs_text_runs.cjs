// Replays runs of text operations in Yjs, each run on a fresh document with
// one operation per transaction, and reports what each leaves. Standard
// input: a JSON list of runs, each a list of operations
//   ["insert", index, text, attributes|null]   null: a plain insert
//   ["embed", index, value, attributes]
//   ["format", index, length, attributes]
//   ["delete", index, length]
// Standard output: per run {"delta": [[insert, attributes]...], "items":
// [...]}, the live items in order: ["s", text] for characters (neighbouring
// string items joined), ["f", key, value] for format items, ["e"] for embeds.
const Y = require("yjs");

function items(text) {
  const out = [];
  for (let n = text._start; n !== null; n = n.right) {
    if (n.deleted) continue;
    const c = n.content;
    if (c instanceof Y.ContentString) {
      const last = out[out.length - 1];
      if (last && last[0] === "s") last[1] += c.str;
      else out.push(["s", c.str]);
    } else if (c instanceof Y.ContentFormat) {
      out.push(["f", c.key, c.value]);
    } else {
      out.push(["e"]);
    }
  }
  return out;
}

function replay(run) {
  const doc = new Y.Doc();
  doc.clientID = 1;
  const text = doc.getText("t");
  for (const [kind, index, arg, attributes] of run) {
    if (kind === "insert") {
      if (attributes === null) text.insert(index, arg);
      else text.insert(index, arg, attributes);
    } else if (kind === "embed") {
      text.insertEmbed(index, arg, attributes);
    } else if (kind === "format") {
      text.format(index, arg, attributes);
    } else if (kind === "delete") {
      text.delete(index, arg);
    } else {
      throw new Error("unknown operation " + kind);
    }
  }
  return { delta: text.toDelta().map((op) => [op.insert, op.attributes || {}]), items: items(text) };
}

const runs = JSON.parse(require("fs").readFileSync(0, "utf8"));
process.stdout.write(JSON.stringify(runs.map(replay)));
