// A Yjs replica driven over standard input: one JSON request a line, one
// JSON answer a line. Updates and state vectors travel base64-encoded.
//
//   {"op": "new", "client": 5}                   a fresh document
//   {"op": "apply", "update": b64}               apply a v1 update
//   {"op": "state_vector"}                       -> {"sv": b64}
//   {"op": "diff", "sv": b64}                    -> {"update": b64}
//   {"op": "insert_text", "story", "index", "text"}   UTF-16 index
//   {"op": "delete_text", "story", "index", "length"}
//   {"op": "set_field", "root", "key", "field", "value"}  a row's value
//   {"op": "stories"}                            -> {"stories": {id: delta}}
//   {"op": "keys", "root"}                       -> {"keys": [...]}
//   {"op": "length", "story"}                    -> {"length": n}
//
// Every answer carries "ok"; a failure carries "error" with the message.
const Y = require("yjs");
const readline = require("readline");

let doc = new Y.Doc();

function b64(bytes) {
  return Buffer.from(bytes).toString("base64");
}

function bytes(text) {
  return new Uint8Array(Buffer.from(text, "base64"));
}

function story(id) {
  const value = doc.getMap("pptx:stories").get(id);
  if (!(value instanceof Y.Text)) throw new Error("no story " + id);
  return value;
}

function plain(value) {
  if (value instanceof Y.AbstractType) return value.toJSON();
  return value;
}

const handlers = {
  new(request) {
    doc = new Y.Doc();
    doc.clientID = request.client;
    return {};
  },
  apply(request) {
    Y.applyUpdate(doc, bytes(request.update));
    return {};
  },
  state_vector() {
    return { sv: b64(Y.encodeStateVector(doc)) };
  },
  diff(request) {
    return { update: b64(Y.encodeStateAsUpdate(doc, bytes(request.sv))) };
  },
  insert_text(request) {
    story(request.story).insert(request.index, request.text);
    return {};
  },
  delete_text(request) {
    story(request.story).delete(request.index, request.length);
    return {};
  },
  set_field(request) {
    const row = doc.getMap(request.root).get(request.key);
    if (!(row instanceof Y.Map)) throw new Error("no row " + request.key);
    row.set(request.field, request.value);
    return {};
  },
  stories() {
    const out = {};
    doc.getMap("pptx:stories").forEach((value, key) => {
      if (value instanceof Y.Text) {
        out[key] = value.toDelta().map((op) => ({ insert: plain(op.insert), attributes: op.attributes || {} }));
      }
    });
    return { stories: out };
  },
  keys(request) {
    return { keys: Array.from(doc.getMap(request.root).keys()).sort() };
  },
  length(request) {
    return { length: story(request.story).length };
  },
};

const lines = readline.createInterface({ input: process.stdin, terminal: false });
lines.on("line", (line) => {
  let answer;
  try {
    const request = JSON.parse(line);
    const handler = handlers[request.op];
    if (!handler) throw new Error("unknown op " + request.op);
    answer = Object.assign({ ok: true }, handler(request));
  } catch (error) {
    answer = { ok: false, error: String(error && error.message ? error.message : error) };
  }
  process.stdout.write(JSON.stringify(answer) + "\n");
});
