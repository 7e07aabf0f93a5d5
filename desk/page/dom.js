// The page's two helpers for its elements: one by id, and a new one with its
// properties and children.
export const $ = (id) => document.getElementById(id);

export function element(tag, properties, ...children) {
  const node = document.createElement(tag);
  Object.assign(node, properties || {});
  for (const child of children) node.append(child);
  return node;
}
